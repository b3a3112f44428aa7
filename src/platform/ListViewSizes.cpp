/*
 * Caches the sizes that the user list's header, scroll bars and row delegate report, so that
 * repeated layouts do not measure text again. Each class keeps the last answer in a mutable field
 * that an invalid size or an empty optional marks as unknown. The header drops its size when its
 * sections, its model or the model's header text change. The header and the scroll bars also drop
 * it on font, style and polish events. The delegate remeasures whenever a row's inputs differ from
 * the last row it measured.
 */
#include "platform/ListViewSizes.h"

#include <QEvent>
#include <QIcon>
#include <QTreeView>

void ListHeader::Install(QTreeView *view)
{
    // The view's current header supplies these settings, so the replacement behaves like the
    // header it displaces.
    const QHeaderView *own = view->header();
    auto *header = new ListHeader(view);
    header->setSectionsMovable(own->sectionsMovable());
    header->setStretchLastSection(own->stretchLastSection());
    header->setDefaultAlignment(own->defaultAlignment());
    view->setHeader(header);
}

ListHeader::ListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Adding or removing a section changes the header's extent, so the cached size no longer
    // holds.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { forget(); });
}

// The header's text comes from the model: a new model, or a new text,
// is measured again.
void ListHeader::setModel(QAbstractItemModel *model)
{
    // The previous model's connection is dropped first, so a model no longer shown cannot clear
    // the size; with no earlier model this does nothing.
    disconnect(retitled_);
    QHeaderView::setModel(model);
    if (model)
        retitled_ = connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { forget(); });
    forget();
}

QSize ListHeader::sizeHint() const
{
    // An invalid size means nothing has been measured since the last forget(); only then is the
    // base class asked.
    if (!size_.isValid())
        size_ = QHeaderView::sizeHint();
    return size_;
}

namespace {
// What a size depends on besides the text: the look and the font.
bool changesSizes(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PolishRequest:
    case QEvent::Polish:
        return true;
    default:
        return false;
    }
}
} // namespace

bool ListHeader::event(QEvent *event)
{
    if (changesSizes(event))
        forget();
    return QHeaderView::event(event);
}

void ListScrollBar::Install(QAbstractScrollArea *view)
{
    view->setVerticalScrollBar(new ListScrollBar(Qt::Vertical, view));
    view->setHorizontalScrollBar(new ListScrollBar(Qt::Horizontal, view));
}

QSize ListScrollBar::sizeHint() const
{
    if (!size_.isValid())
        size_ = QScrollBar::sizeHint();
    return size_;
}

bool ListScrollBar::event(QEvent *event)
{
    // Unlike the header, a scroll bar has no text or model, so only the look and the font can
    // change its size.
    if (changesSizes(event))
        size_ = QSize();
    return QScrollBar::event(event);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const qint64 icon = index.data(Qt::DecorationRole).value<QIcon>().cacheKey();
    // Without a widget the style is compared as null, so two calls without a widget count as the
    // same style.
    const QStyle *style = option.widget ? option.widget->style() : nullptr;
    // Only one measurement is kept. Two calls in a row for rows with the same text, icon key,
    // font, decoration size and style measure once. A different row in between makes the next call
    // measure again.
    if (!last_ || last_->text != text || last_->icon != icon || last_->font != option.font
        || last_->decoration != option.decorationSize || last_->style != style)
        last_ = Measured{text, icon, option.font, option.decorationSize, style,
                         QStyledItemDelegate::sizeHint(option, index)};
    return last_->size;
}
