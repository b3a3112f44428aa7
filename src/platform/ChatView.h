#pragma once
// The chat log's view: shows a ChatLines store, laying out only the lines on
// screen and keeping their layouts until their text or the width changes, so
// its cost does not depend on how many lines arrive between two frames.
// It follows the newest text unless the operator has scrolled back; then it
// stays on the lines shown, also while older lines drop. The operator can
// select with the mouse and the keyboard and copy the selection.
#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <unordered_map>
#include <vector>

class ChatLines;
class QTextLayout;

class ChatView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // A place in the text: a line's number in the store and a column in it.
    struct Position
    {
        qint64 line = 0;
        int column = 0;
        auto operator<=>(const Position &) const = default;
    };

    explicit ChatView(QWidget *parent = nullptr);
    ~ChatView() override;

    void SetLines(const ChatLines *lines);
    // The store has changed; the view catches up at the end of the frame.
    void LinesChanged();
    // Ends the current frame now rather than when its time is up.
    void EndFrame();

    // The operator's selection, by line numbers of the store.
    void SetSelection(Position anchor, Position cursor);
    QString SelectedText() const;
    void SelectAll();
    void Copy() const;
    bool IsFollowing() const { return following_; }
    // The line is laid out for the screen (it is on it, or was at the last frame).
    bool IsLaidOut(qint64 line) const { return layouts_.count(line) > 0; }

signals:
    // After each frame, with the view caught up with the store.
    void FrameEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Cached
    {
        std::unique_ptr<QTextLayout> layout;
        int length = 0;
        int height = 0;
    };
    struct Placed
    {
        qint64 line;
        int y;
    };

    static constexpr int FrameMs = 30;
    static constexpr int Margin = 4;

    // Layout (ChatView.cpp)
    qint64 lastShown() const;
    int textWidth() const;
    int pageHeight() const;
    Cached &layoutOf(qint64 line);
    int heightOf(qint64 line) { return layoutOf(line).height; }
    void forgetLayouts();
    void pruneLayouts(const std::vector<Placed> &shown);
    std::vector<Placed> placeLines();
    qint64 topWhenAtEnd(int *offset);
    bool reachesEnd(qint64 top, int offset);
    void scrollByPixels(int dy);
    void updateScrollBar();
    void clampToStore();

    // Selection and input (ChatViewInput.cpp)
    Position clamped(Position p) const;
    Position hit(QPoint point);
    void moveCursor(Position to, bool select);
    Position stepped(Position from, int step);
    Position wordAround(Position at);
    void ensureShown(qint64 line);
    bool handleSelectionKey(QKeyEvent *event);
    bool handleScrollKey(QKeyEvent *event);

    const ChatLines *lines_ = nullptr;
    std::unordered_map<qint64, Cached> layouts_;
    int laidOutWidth_ = -1;
    QTimer frame_;
    bool following_ = true;
    qint64 top_ = 0;  // the line at the top when not following
    int offset_ = 0;  // pixels of it above the view
    bool settingBar_ = false;
    Position anchor_;
    Position cursor_;
    bool dragging_ = false;
};
