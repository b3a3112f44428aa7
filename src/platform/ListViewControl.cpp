#include "platform/ListViewControl.h"

#include "platform/Colors.h"
#include "platform/ListViewSizes.h"
#include "platform/ShownName.h"

#include <QTimer>
#include <QTreeWidget>

namespace {
constexpr int IconRole = Qt::UserRole + 1;
constexpr int ForeRole = Qt::UserRole + 2;
constexpr int SerialRole = Qt::UserRole + 3;
constexpr int TextRole = Qt::UserRole + 4; // the whole text; the view shows it cut

QString fullText(const QTreeWidgetItem *item)
{
    return item->data(0, TextRole).toString();
}
} // namespace

ListItem::ListItem(const ListViewControl *list, QTreeWidgetItem *item, int row)
    : list_(list), item_(item), serial_(item->data(0, SerialRole).toULongLong()), row_(row)
{
}

QTreeWidgetItem *ListItem::checked() const
{
    // The entry may have been removed since the handle was taken; looking it
    // up by pointer never dereferences a removed entry, and its number tells
    // it from a new entry at the same address. Where it stood last is tried
    // first, so reading an entry costs no search of the list.
    if (!item_ || !list_)
        throw ListViewError("Object variable not set");
    if (list_->tree_->topLevelItem(row_) != item_)
        row_ = list_->tree_->indexOfTopLevelItem(item_);
    if (row_ < 0 || item_->data(0, SerialRole).toULongLong() != serial_)
        throw ListViewError("Object variable not set");
    return item_;
}

QString ListItem::Text() const
{
    return fullText(checked());
}

int ListItem::SmallIcon() const
{
    return checked()->data(0, IconRole).toInt();
}

int ListItem::Index() const
{
    checked();
    return row_ + 1;
}

void ListItem::SetForeColor(quint32 bgr)
{
    QTreeWidgetItem *item = checked();
    item->setForeground(0, platform::ToQColor(bgr));
    item->setData(0, ForeRole, bgr);
    list_->changed();
}

quint32 ListItem::ForeColor() const
{
    const QVariant v = checked()->data(0, ForeRole);
    return v.isValid() ? v.toUInt() : platform::White;
}

ListViewControl::ListViewControl(QTreeWidget *tree) : tree_(tree), frame_(std::make_unique<QTimer>())
{
    frame_->setSingleShot(true);
    frame_->setInterval(30);
    QObject::connect(frame_.get(), &QTimer::timeout, tree_, [this] { tree_->setUpdatesEnabled(true); });
    // Every row is one name beside an icon of one size: the view takes the
    // first row's height for all rather than laying out every name again
    // after each change of the list.
    tree_->setUniformRowHeights(true);
    ListHeader::Install(tree_);
    ListScrollBar::Install(tree_);
    tree_->setItemDelegate(new ListRowDelegate(tree_));
}

ListViewControl::~ListViewControl() = default;

// A busy channel changes the list many times a second; it is drawn at most
// once a frame, not once per change.
void ListViewControl::changed() const
{
    if (watcher_)
        watcher_();
    if (frame_->isActive())
        return;
    tree_->setUpdatesEnabled(false);
    frame_->start();
}

int ListViewControl::Count() const
{
    return tree_->topLevelItemCount();
}

QTreeWidgetItem *ListViewControl::checkedItem(int index) const
{
    if (index < 1 || index > Count())
        throw ListViewError("Index out of bounds");
    return tree_->topLevelItem(index - 1);
}

ListItem ListViewControl::Add(int index, const QString &text, int smallIcon)
{
    if (index < 1 || index > Count() + 1)
        throw ListViewError("Index out of bounds");
    if (Count() >= MaxCount || totalText_ + text.size() > MaxTotalText)
        throw ListViewError("The list is full");
    totalText_ += text.size();
    auto *item = new QTreeWidgetItem(QStringList{platform::ShownName(text)});
    item->setData(0, TextRole, text);
    item->setData(0, SerialRole, ++lastSerial_);
    item->setData(0, IconRole, smallIcon);
    if (icons_)
        item->setIcon(0, QIcon(icons_->Image(smallIcon)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    changed();
    tree_->insertTopLevelItem(index - 1, item);
    byName_.insert(text.toCaseFolded(), item);
    return ListItem(this, item, index - 1);
}

ListItem ListViewControl::Item(int index) const
{
    return ListItem(this, checkedItem(index), index - 1);
}

void ListViewControl::Remove(int index)
{
    QTreeWidgetItem *item = checkedItem(index);
    const QString text = fullText(item);
    totalText_ -= text.size();
    byName_.remove(text.toCaseFolded(), item);
    changed();
    delete tree_->takeTopLevelItem(index - 1);
}

void ListViewControl::Clear()
{
    changed();
    tree_->clear();
    byName_.clear();
    totalText_ = 0;
}

// Case folding maps each character alone, as the comparison ignoring case
// does, so every entry that matches is among those under the folded text.
template <typename Matches>
ListItem ListViewControl::findFirst(const QString &text, Matches matches) const
{
    QTreeWidgetItem *first = nullptr;
    int firstRow = -1;
    const auto [from, to] = byName_.equal_range(text.toCaseFolded());
    for (auto it = from; it != to; ++it) {
        if (!matches(fullText(*it)))
            continue;
        const int row = tree_->indexOfTopLevelItem(*it);
        if (row >= 0 && (firstRow < 0 || row < firstRow)) {
            first = *it;
            firstRow = row;
        }
    }
    return first ? ListItem(this, first, firstRow) : ListItem();
}

ListItem ListViewControl::FindItem(const QString &text) const
{
    return findFirst(text, [&](const QString &entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
}

ListItem ListViewControl::FindExactly(const QString &text) const
{
    return findFirst(text, [&](const QString &entry) { return entry == text; });
}

ListItem ListViewControl::SelectedItem() const
{
    QTreeWidgetItem *item = tree_->currentItem();
    if (!item || !item->isSelected())
        return ListItem();
    return ListItem(this, item, tree_->indexOfTopLevelItem(item));
}

void ListViewControl::SetColumnHeader(const QString &text)
{
    tree_->headerItem()->setText(0, platform::ShownName(text));
    tree_->headerItem()->setData(0, TextRole, text);
}

QString ListViewControl::ColumnHeader() const
{
    return fullText(tree_->headerItem());
}
