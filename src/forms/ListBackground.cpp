/*
 * One object per view, owned by the view; each resize of the viewport refits the picture into the
 * Base brush of both palettes.
 */
#include "forms/ListBackground.h"

#include "art/Art.h"

#include <QEvent>
#include <QTreeWidget>

void ListBackground::Keep(QTreeWidget *view)
{
    new ListBackground(view);
}

ListBackground::ListBackground(QTreeWidget *view) : QObject(view), view_(view), picture_(Art::ListBackground())
{
    view->viewport()->installEventFilter(this);
    fit();
}

bool ListBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void ListBackground::fit()
{
    const QSize area = view_->viewport()->size();
    QPixmap shown = picture_;
    // Scaled only when the viewport outgrows it, covering it with the aspect kept: an 800 by 480
    // viewport gets 800 by 600.
    if (area.width() > shown.width() || area.height() > shown.height())
        shown = picture_.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The viewport paints the list and, styled, keeps a palette of its own.
    for (QWidget *widget : {static_cast<QWidget *>(view_), view_->viewport()}) {
        QPalette colors = widget->palette();
        colors.setBrush(QPalette::Base, QBrush(shown));
        widget->setPalette(colors);
    }
}
