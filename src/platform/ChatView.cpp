/*
 * Lays out and paints a ChatLines store in a scroll area. Lines are laid out lazily, by number,
 * into layouts_, and those layouts are dropped when the width, font or style changes or when lines
 * leave the screen. Changes are batched by a single-shot timer: LinesChanged starts it, and
 * EndFrame places the visible lines, prunes layouts, updates the scroll bar and repaints. The
 * view's place is either following_, which pins the last shown line to the bottom, or top_ and
 * offset_, a line number and the pixels of it hidden above. The scroll bar counts lines from
 * First, and scrollContentsBy maps its value back to top_.
 */
#include "platform/ChatView.h"

#include "platform/ChatLines.h"
#include "platform/Colors.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>

ChatView::ChatView(QWidget *parent) : QAbstractScrollArea(parent)
{
    frame_.setSingleShot(true);
    frame_.setInterval(FrameMs);
    connect(&frame_, &QTimer::timeout, this, &ChatView::EndFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

ChatView::~ChatView() = default;

void ChatView::SetLines(const ChatLines *lines)
{
    lines_ = lines;
    // A new store is shown from its end, with caret and anchor on its oldest line.
    following_ = true;
    top_ = offset_ = 0;
    anchor_ = cursor_ = lines ? Position{lines->First(), 0} : Position{};
    forgetLayouts();
    LinesChanged();
}

// What is written reaches the view as one change per frame: the view then
// lays out and paints only what it shows, once, instead of once per piece.
void ChatView::LinesChanged()
{
    // A frame that is already running is not restarted, so a steady stream of text still ends a
    // frame every FrameMs.
    if (!frame_.isActive())
        frame_.start();
}

void ChatView::EndFrame()
{
    frame_.stop();
    // A hidden view does no layout work; showEvent ends a frame when the view appears.
    if (lines_ && isVisible()) {
        pruneLayouts(placeLines());
        updateScrollBar();
        viewport()->update();
    }
    emit FrameEnded();
}

qint64 ChatView::lastShown() const
{
    // The open line after the last line end shows only once it has text.
    const qint64 last = lines_->Last();
    // When the store holds only an empty open line, this is First() - 1, so loops from First to it
    // run zero times.
    return lines_->At(last).text.isEmpty() ? last - 1 : last;
}

int ChatView::textWidth() const
{
    // Never below 1, so even a tiny viewport still lays out.
    return qMax(1, viewport()->width() - 2 * Margin);
}

int ChatView::pageHeight() const
{
    return qMax(1, viewport()->height() - 2 * Margin);
}

ChatView::Cached &ChatView::layoutOf(qint64 line)
{
    // Rows wrap at textWidth, so a change of width makes every cached layout wrong.
    if (laidOutWidth_ != textWidth())
        forgetLayouts();
    const ChatLines::Line &text = lines_->At(line);
    Cached &cached = layouts_[line];
    // Lines only grow at their end, so an unchanged length is unchanged text.
    if (cached.layout && cached.length == text.text.size())
        return cached;
    // With the viewport as paint device, the layout uses its font metrics.
    cached.layout = std::make_unique<QTextLayout>(text.text, font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    cached.layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    // Runs cover the text in order, so each range starts at the running sum of lengths: runs of 5
    // and 12 become 0 to 5 and 5 to 17.
    int at = 0;
    for (const ChatLines::Run &run : text.runs) {
        QTextLayout::FormatRange range{at, run.length, {}};
        range.format.setForeground(platform::ToQColor(run.color));
        formats.append(range);
        at += run.length;
    }
    cached.layout->setFormats(formats);
    cached.layout->setCacheEnabled(true);
    qreal y = 0;
    cached.layout->beginLayout();
    for (QTextLine row = cached.layout->createLine(); row.isValid(); row = cached.layout->createLine()) {
        row.setLineWidth(textWidth());
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    cached.layout->endLayout();
    cached.length = int(text.text.size());
    // At least one pixel high, so an empty line still takes room and the scrolling loops always
    // advance.
    cached.height = qMax(1, int(std::ceil(y)));
    return cached;
}

void ChatView::forgetLayouts()
{
    layouts_.clear();
    laidOutWidth_ = textWidth();
}

// Keeps the layouts of the lines on screen only.
void ChatView::pruneLayouts(const std::vector<Placed> &shown)
{
    // With nothing shown, from 0 and to -1 erase every layout.
    const qint64 from = shown.empty() ? 0 : shown.front().line;
    const qint64 to = shown.empty() ? -1 : shown.back().line;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (it->first < from || it->first > to)
            it = layouts_.erase(it);
        else
            ++it;
    }
}

void ChatView::clampToStore()
{
    // When the top line has dropped out of the store, the view moves to the oldest kept line.
    if (top_ < lines_->First()) {
        top_ = lines_->First();
        offset_ = 0;
    }
    top_ = qMin(top_, lines_->Last());
    anchor_ = clamped(anchor_);
    cursor_ = clamped(cursor_);
}

// The line at the top, and how many of its pixels lie above the view, when
// the newest line ends at the bottom.
qint64 ChatView::topWhenAtEnd(int *offset)
{
    const int page = pageHeight();
    int height = 0;
    // Sums heights upward from the newest shown line until the page is full. With a page of 300
    // and lines of 120, three lines fit and the top one has 60 pixels above the view.
    for (qint64 line = lastShown(); line >= lines_->First(); --line) {
        height += heightOf(line);
        if (height >= page) {
            *offset = height - page;
            return line;
        }
    }
    *offset = 0;
    // When there is less than a page of text, the oldest line sits at the top with nothing hidden.
    return lines_->First();
}

bool ChatView::reachesEnd(qint64 top, int offset)
{
    // The pixels hidden above add to the room, since the top line spends them too.
    int room = pageHeight() + offset;
    for (qint64 line = top, last = lastShown(); line <= last; ++line) {
        room -= heightOf(line);
        if (room < 0)
            return false;
    }
    return true;
}

std::vector<ChatView::Placed> ChatView::placeLines()
{
    std::vector<Placed> shown;
    clampToStore();
    const qint64 last = lastShown();
    qint64 line = top_;
    int y = -offset_;
    // While following, top_ and offset_ are ignored and the top is worked out from the end each
    // time.
    if (following_) {
        int offset = 0;
        line = topWhenAtEnd(&offset);
        y = -offset;
    }
    // The first line may start above the view, at a negative y; placement stops at the first line
    // that starts below the page.
    for (const int page = pageHeight(); line <= last && y < page; ++line) {
        shown.push_back({line, y});
        y += heightOf(line);
    }
    return shown;
}

void ChatView::scrollByPixels(int dy)
{
    if (!lines_ || lastShown() < lines_->First())
        return;
    clampToStore();
    if (following_) {
        // Scrolling down while following does nothing. Scrolling up first fixes the current top,
        // so the offset can move from there.
        if (dy >= 0)
            return;
        top_ = topWhenAtEnd(&offset_);
        following_ = false;
    }
    offset_ += dy;
    // A negative offset borrows whole lines from above, stopping at the oldest line.
    while (offset_ < 0 && top_ > lines_->First())
        offset_ += heightOf(--top_);
    offset_ = qMax(0, offset_);
    // An offset past the top line's height moves on to the following lines, never past the last
    // shown line.
    while (top_ < lastShown() && offset_ >= heightOf(top_))
        offset_ -= heightOf(top_++);
    // Reaching the end again resumes following, so new text keeps showing.
    following_ = reachesEnd(top_, offset_);
    updateScrollBar();
    viewport()->update();
}

// The scroll bar counts lines: its value is the line at the top.
void ChatView::updateScrollBar()
{
    // Keeps scrollContentsBy from treating these changes as the operator's own.
    settingBar_ = true;
    int offset = 0;
    const int end = int(topWhenAtEnd(&offset) - lines_->First());
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, end);
    // The page step is in lines: the page height divided by the font's line spacing.
    bar->setPageStep(qMax(1, pageHeight() / qMax(1, fontMetrics().lineSpacing())));
    bar->setValue(following_ ? end : int(top_ - lines_->First()));
    settingBar_ = false;
}

void ChatView::scrollContentsBy(int, int)
{
    if (settingBar_ || !lines_)
        return;
    // The operator moved the scroll bar.
    QScrollBar *bar = verticalScrollBar();
    top_ = lines_->First() + bar->value();
    offset_ = 0;
    // Dragging the bar to its maximum resumes following.
    following_ = bar->value() >= bar->maximum();
    viewport()->update();
}

void ChatView::wheelEvent(QWheelEvent *event)
{
    // Integer division: one notch of 120 gives 3 rows, and smaller deltas pass to the base class.
    const int rows = event->angleDelta().y() / 120 * 3;
    if (rows == 0)
        return QAbstractScrollArea::wheelEvent(event);
    scrollByPixels(-rows * fontMetrics().lineSpacing());
    event->accept();
}

void ChatView::paintEvent(QPaintEvent *)
{
    if (!lines_)
        return;
    QPainter painter(viewport());
    // Anchor and cursor may be either way round; the selection runs from the earlier to the later.
    const Position from = qMin(anchor_, cursor_);
    const Position to = qMax(anchor_, cursor_);
    const std::vector<Placed> shown = placeLines();
    for (const Placed &placed : shown) {
        Cached &cached = layoutOf(placed.line);
        const QPointF at(Margin, Margin + placed.y);
        QList<QTextLayout::FormatRange> selection;
        if (from != to && placed.line >= from.line && placed.line <= to.line) {
            const int start = placed.line == from.line ? from.column : 0;
            // On every line but the last, the selection runs one past the text to cover the line
            // end.
            const int end = placed.line == to.line ? to.column : cached.length + 1;
            QTextLayout::FormatRange range{start, end - start, {}};
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        cached.layout->draw(&painter, at, selection);
        if (hasFocus() && placed.line == cursor_.line)
            cached.layout->drawCursor(&painter, at, cursor_.column);
    }
    pruneLayouts(shown); // scrolling far must not keep every line it passed
}

void ChatView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes textWidth and pageHeight, so the frame is ended at once rather than at its
    // timer.
    if (lines_ && isVisible())
        EndFrame();
}

void ChatView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (lines_)
        EndFrame();
}

void ChatView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A new font or style changes every line's height, so every layout is dropped.
        forgetLayouts();
        if (lines_ && isVisible())
            EndFrame();
    }
}
