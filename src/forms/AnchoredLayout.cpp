/*
 * Parented to the area, so it is deleted with it; each Resize of the area re-places every entry
 * through platform::Anchored, and QPointer entries let a deleted control be skipped.
 */
#include "forms/AnchoredLayout.h"

#include <QEvent>

AnchoredLayout::AnchoredLayout(QWidget *area, const QSize &drawnSize)
    : QObject(area), area_(area), drawnSize_(drawnSize)
{
    // The minimum keeps the area from shrinking below the size the controls were drawn for.
    area->setMinimumSize(drawnSize);
    area->resize(drawnSize);
    area->installEventFilter(this);
}

void AnchoredLayout::Add(QWidget *control, const QRect &drawn, int anchors)
{
    entries_.append({control, drawn, anchors});
    place(entries_.last());
}

bool AnchoredLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area_ && event->type() == QEvent::Resize) {
        for (const Entry &entry : entries_)
            place(entry);
    }
    return QObject::eventFilter(watched, event);
}

void AnchoredLayout::place(const Entry &entry) const
{
    if (entry.control)
        entry.control->setGeometry(platform::Anchored(entry.drawn, drawnSize_, area_->size(), entry.anchors));
}
