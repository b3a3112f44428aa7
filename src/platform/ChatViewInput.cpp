// The chat log view's selection: the mouse, the keyboard, copying.
#include "platform/ChatView.h"

#include "platform/ChatLines.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
// The ten ways a key moves the cursor. stepped takes one as an int, and LogEnd is reached through
// its default case.
enum Step { PreviousChar, NextChar, PreviousWord, NextWord, PreviousLine, NextLine, LineStart, LineEnd, LogStart, LogEnd };

// One standard key sequence with its step; select keeps the anchor so the selection grows,
// otherwise the anchor follows the cursor.
struct KeyStep
{
    QKeySequence::StandardKey key;
    Step step;
    bool select;
};

// handleSelectionKey checks these entries in order and acts on the first match only.
const KeyStep KeySteps[] = {
    {QKeySequence::MoveToPreviousChar, PreviousChar, false},
    {QKeySequence::MoveToNextChar, NextChar, false},
    {QKeySequence::MoveToPreviousWord, PreviousWord, false},
    {QKeySequence::MoveToNextWord, NextWord, false},
    {QKeySequence::MoveToPreviousLine, PreviousLine, false},
    {QKeySequence::MoveToNextLine, NextLine, false},
    {QKeySequence::MoveToStartOfLine, LineStart, false},
    {QKeySequence::MoveToEndOfLine, LineEnd, false},
    {QKeySequence::MoveToStartOfDocument, LogStart, false},
    {QKeySequence::MoveToEndOfDocument, LogEnd, false},
    {QKeySequence::SelectPreviousChar, PreviousChar, true},
    {QKeySequence::SelectNextChar, NextChar, true},
    {QKeySequence::SelectPreviousWord, PreviousWord, true},
    {QKeySequence::SelectNextWord, NextWord, true},
    {QKeySequence::SelectPreviousLine, PreviousLine, true},
    {QKeySequence::SelectNextLine, NextLine, true},
    {QKeySequence::SelectStartOfLine, LineStart, true},
    {QKeySequence::SelectEndOfLine, LineEnd, true},
    {QKeySequence::SelectStartOfDocument, LogStart, true},
    {QKeySequence::SelectEndOfDocument, LogEnd, true},
};
} // namespace

// A line before the first gives the start of the log, and a line after the last gives the end of
// the last line. Otherwise only the column is bounded: column 12 on a 5-character line becomes 5.
// It requires lines_ to be set.
ChatView::Position ChatView::clamped(Position p) const
{
    if (p.line < lines_->First())
        return {lines_->First(), 0};
    if (p.line > lines_->Last())
        return {lines_->Last(), int(lines_->At(lines_->Last()).text.size())};
    return {p.line, qBound(0, p.column, int(lines_->At(p.line).text.size()))};
}

void ChatView::SetSelection(Position anchor, Position cursor)
{
    // Both ends are clamped, so painting and SelectedText can slice the lines without range
    // checks.
    anchor_ = clamped(anchor);
    cursor_ = clamped(cursor);
    viewport()->update();
}

QString ChatView::SelectedText() const
{
    if (!lines_)
        return QString();
    // Anchor and cursor may lie in either order; min and max put them in reading order, and
    // clamping again keeps lines that are no longer in the log from being read.
    const Position from = clamped(qMin(anchor_, cursor_));
    const Position to = clamped(qMax(anchor_, cursor_));
    QString text;
    // Lines are joined by LF, with only the first and last cut. For example, from {3, 2} to {4, 1}
    // over "hello" and "world" gives "llo\nw".
    for (qint64 line = from.line; line <= to.line; ++line) {
        const QString &whole = lines_->At(line).text;
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : int(whole.size());
        if (line > from.line)
            text += QLatin1Char('\n');
        text += QStringView(whole).sliced(start, end - start);
    }
    return text;
}

void ChatView::SelectAll()
{
    if (lines_)
        SetSelection({lines_->First(), 0}, {lines_->Last(), int(lines_->At(lines_->Last()).text.size())});
}

void ChatView::Copy() const
{
    const QString text = SelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// The place under a point of the viewport.
ChatView::Position ChatView::hit(QPoint point)
{
    // The lines now on screen, in order, each with the y of its top.
    const std::vector<Placed> shown = placeLines();
    // With nothing on screen, the start of the last line is taken.
    if (shown.empty())
        return clamped({lines_->Last(), 0});
    const int y = point.y() - Margin;
    // A point in the margin above the first shown line gives that line's start.
    if (y < shown.front().y)
        return {shown.front().line, 0};
    for (const Placed &placed : shown) {
        Cached &cached = layoutOf(placed.line);
        // Lines that end above the point are skipped; the first line reaching below it is the one
        // hit.
        if (y >= placed.y + cached.height)
            continue;
        for (int i = 0, rows = cached.layout->lineCount(); i < rows; ++i) {
            const QTextLine row = cached.layout->lineAt(i);
            // Finds the wrapped row holding the point. The last row also takes any point below it,
            // so the gap under a line still lands in it. The x is moved into layout coordinates by
            // Margin, like y.
            if (y - placed.y < row.y() + row.height() || i == rows - 1)
                return {placed.line, row.xToCursor(point.x() - Margin)};
        }
    }
    // Below every shown line: the end of the last one.
    return clamped({shown.back().line, int(lines_->At(shown.back().line).text.size())});
}

// Character and word steps use the line's text layout, so they move over whole characters and word
// boundaries rather than single code units. At a line's edge, they cross to the end or start of
// the neighbouring line; at the log's ends, they stay put.
ChatView::Position ChatView::stepped(Position from, int step)
{
    const int length = int(lines_->At(from.line).text.size());
    auto word = [&](QTextLayout::CursorMode mode, bool forward) {
        QTextLayout &layout = *layoutOf(from.line).layout;
        return forward ? layout.nextCursorPosition(from.column, mode) : layout.previousCursorPosition(from.column, mode);
    };
    switch (step) {
    case PreviousChar:
    case PreviousWord:
        if (from.column == 0)
            return from.line > lines_->First() ? Position{from.line - 1, int(lines_->At(from.line - 1).text.size())} : from;
        return {from.line, word(step == PreviousWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters, false)};
    case NextChar:
    case NextWord:
        if (from.column >= length)
            return from.line < lines_->Last() ? Position{from.line + 1, 0} : from;
        return {from.line, word(step == NextWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters, true)};
    case PreviousLine:
        // Up and down keep the column when the line allows it: from column 10 onto a 4-character
        // line, clamping gives 4.
        return clamped({qMax(lines_->First(), from.line - 1), from.column});
    case NextLine:
        return clamped({qMin(lines_->Last(), from.line + 1), from.column});
    case LineStart:
        return {from.line, 0};
    case LineEnd:
        return {from.line, length};
    case LogStart:
        return {lines_->First(), 0};
    default:
        // LogEnd asks for a column beyond any line, and clamping turns it into the end of the last
        // line.
        return clamped({lines_->Last(), 1 << 30});
    }
}

// Selects the word at a position: anchor_ becomes the word's start, and the returned end is meant
// to become the cursor.
ChatView::Position ChatView::wordAround(Position at)
{
    const QString &text = lines_->At(at.line).text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(at.column);
    // A column already at a word's start stays there; anything else goes back to the previous
    // boundary.
    const bool atStart = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
    const qsizetype start = atStart ? at.column : finder.toPreviousBoundary();
    // Reset, since toPreviousBoundary moved the finder away from the column.
    finder.setPosition(at.column);
    const qsizetype end = finder.toNextBoundary();
    // The finder gives -1 when no boundary lies that way; the start then becomes 0 and the end the
    // text's length.
    anchor_ = {at.line, int(qMax<qsizetype>(0, start))};
    return {at.line, int(end < 0 ? text.size() : end)};
}

void ChatView::moveCursor(Position to, bool select)
{
    cursor_ = clamped(to);
    // A plain move collapses the selection onto the cursor; a selecting move keeps the anchor, so
    // the selection spans from it.
    if (!select)
        anchor_ = cursor_;
    ensureShown(cursor_.line);
    viewport()->update();
}

// Scrolls as little as needed to show the whole of a line.
void ChatView::ensureShown(qint64 line)
{
    const std::vector<Placed> shown = placeLines();
    for (const Placed &placed : shown) {
        // A line that fits wholly inside the page leaves the scroll alone.
        if (placed.line == line && placed.y >= 0 && placed.y + heightOf(line) <= pageHeight())
            return;
    }
    // The line is put at the top, then scrolled back by its height less the page's when it lay
    // below the shown lines, so that it ends at the page's bottom.
    const bool above = shown.empty() || line <= shown.front().line;
    following_ = false;
    top_ = line;
    offset_ = 0;
    scrollByPixels(above ? 0 : heightOf(line) - pageHeight());
}

bool ChatView::handleSelectionKey(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        Copy();
        return true;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return true;
    }
    for (const KeyStep &entry : KeySteps) {
        if (event == entry.key) {
            // The cursor is clamped first, because stepped reads the text of from.line.
            moveCursor(stepped(clamped(cursor_), entry.step), entry.select);
            return true;
        }
    }
    return false;
}

bool ChatView::handleScrollKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_PageUp && event->key() != Qt::Key_PageDown)
        return false;
    // Page keys scroll by one page height and leave the cursor and selection as they are.
    scrollByPixels(event->key() == Qt::Key_PageUp ? -pageHeight() : pageHeight());
    return true;
}

void ChatView::keyPressEvent(QKeyEvent *event)
{
    // Keys not handled here, and every key while no log is set, go to the base class.
    if (!lines_ || !(handleSelectionKey(event) || handleScrollKey(event)))
        QAbstractScrollArea::keyPressEvent(event);
}

void ChatView::mousePressEvent(QMouseEvent *event)
{
    if (!lines_ || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Shift-click keeps the anchor, extending the selection to the point; a plain click empties it
    // there. dragging_ lets later moves drag the cursor.
    moveCursor(hit(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
}

void ChatView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // Dragging past an edge scrolls on.
    const QPoint at = event->position().toPoint();
    // Past the top or bottom, each move event scrolls one line spacing before the hit, so the
    // cursor reaches lines that were off screen.
    if (at.y() < 0 || at.y() > viewport()->height())
        scrollByPixels(at.y() < 0 ? -fontMetrics().lineSpacing() : fontMetrics().lineSpacing());
    // Only the cursor follows the drag; the anchor stays where the press left it.
    cursor_ = hit(at);
    viewport()->update();
}

void ChatView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A non-empty selection also goes to the system's mouse selection, where the platform has one.
    if (clipboard->supportsSelection() && anchor_ != cursor_)
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ChatView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!lines_ || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    // wordAround has set anchor_ to the word's start, so the word becomes the selection. Clearing
    // dragging_ stops the release that follows from copying it.
    cursor_ = wordAround(hit(event->position().toPoint()));
    dragging_ = false;
    viewport()->update();
}

void ChatView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("&Copy"), this, &ChatView::Copy);
    // Copy is only offered when the selection holds something.
    copy->setEnabled(anchor_ != cursor_);
    menu.addAction(QStringLiteral("Select &All"), this, &ChatView::SelectAll);
    menu.exec(event->globalPos());
}

void ChatView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repaints after the focus changes, so whatever is drawn according to focus is brought up to
    // date.
    viewport()->update();
}

void ChatView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
