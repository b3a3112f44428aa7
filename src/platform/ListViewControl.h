#pragma once
// The user list: a one-column list view with small icons, positions from 1.
//
// Operations that the old control failed on (a position outside 1..Count, or
// using the empty result of FindItem/SelectedItem as an item) throw
// ListViewError, so that callers which ignore errors can catch it.
#include <QList>
#include <QMultiHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QFont;

struct ListViewError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The image list: 1-based small icons drawn by the list view.
struct ImageList
{
    QList<QPixmap> images;
    QPixmap Image(int index) const
    {
        return index >= 1 && index <= images.size() ? images[index - 1] : QPixmap();
    }
};

class ListViewControl;

// A handle on one entry; empty when a search found nothing. Every use of an
// empty handle, or of one whose entry has since been removed, throws; an
// entry made later at the same address is not taken for it.
class ListItem
{
public:
    ListItem() = default;
    bool IsNothing() const { return item_ == nullptr; }
    QString Text() const;
    int SmallIcon() const;
    int Index() const;
    void SetForeColor(quint32 bgr);
    quint32 ForeColor() const;

private:
    friend class ListViewControl;
    ListItem(const ListViewControl *list, QTreeWidgetItem *item, int row);
    QTreeWidgetItem *checked() const;
    const ListViewControl *list_ = nullptr;
    QTreeWidgetItem *item_ = nullptr;
    quint64 serial_ = 0;   // the entry's own number, never given twice
    mutable int row_ = -1; // where the entry stood when last seen, 0-based
};

class ListViewControl
{
public:
    // A channel holds a few dozen users with short names; a server that only
    // ever adds, or sends huge names, must not grow the list without end.
    // Add fails beyond either bound.
    static constexpr int MaxCount = 10000;
    static constexpr qsizetype MaxTotalText = qsizetype(1) << 20; // characters of all entries

    explicit ListViewControl(QTreeWidget *tree);
    ~ListViewControl();

    int Count() const;
    // Inserts at position 1..Count+1; later entries move down one place.
    // The list full fails like a bad position.
    ListItem Add(int index, const QString &text, int smallIcon);
    ListItem Item(int index) const;
    void Remove(int index);
    void Clear();
    // First entry whose whole text equals text, ignoring case; or nothing.
    ListItem FindItem(const QString &text) const;
    // First entry whose whole text is text, case included; or nothing.
    ListItem FindExactly(const QString &text) const;
    ListItem SelectedItem() const;
    void SetColumnHeader(const QString &text);
    QString ColumnHeader() const;

    void SetSmallIcons(const ImageList *icons) { icons_ = icons; }
    // Called after every change of the entries, their icons or colours.
    void SetWatcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }
    QTreeWidget *widget() const { return tree_; }

private:
    friend class ListItem;
    QTreeWidgetItem *checkedItem(int index) const;
    void changed() const;
    template <typename Matches>
    ListItem findFirst(const QString &text, Matches matches) const;

    QTreeWidget *tree_;
    const ImageList *icons_ = nullptr;
    std::unique_ptr<QTimer> frame_;
    quint64 lastSerial_ = 0;
    qsizetype totalText_ = 0;
    // Entries by their case-folded text: a busy channel looks names up on
    // every join, leave and flags change, and reading each entry to compare
    // would cost more than everything else a line does.
    QMultiHash<QString, QTreeWidgetItem *> byName_;
    std::function<void()> watcher_;
};
