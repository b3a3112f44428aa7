#pragma once
// Parts of the user list's view that remember their sizes. The view lays
// itself out again after every change of the list, asking its header and
// its first row how big they are; measuring their text each time costs more
// than the change itself. Both answer again from what they last measured
// while what they measure is the same.
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <optional>

class QTreeView;

class ListHeader : public QHeaderView
{
public:
    // Gives view a header of this kind in place of its own, set up alike.
    static void Install(QTreeView *view);

    explicit ListHeader(QWidget *parent);
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

protected:
    bool event(QEvent *event) override;

private:
    void forget() const { size_ = QSize(); }
    mutable QSize size_;
    QMetaObject::Connection retitled_;
};

// The view places its scroll bars anew at each layout, asking their size.
class ListScrollBar : public QScrollBar
{
public:
    // Gives view scroll bars of this kind in place of its own.
    static void Install(QAbstractScrollArea *view);

    using QScrollBar::QScrollBar;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    mutable QSize size_;
};

class ListRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Measured
    {
        QString text;
        qint64 icon = 0;
        QFont font;
        QSize decoration;
        const QStyle *style = nullptr;
        QSize size;
    };
    mutable std::optional<Measured> last_;
};
