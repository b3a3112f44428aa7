#pragma once
// Keeps the controls of a client area where their anchors put them as the
// area changes size. At the size the area was drawn at, every control has the
// rectangle it was given.
#include "platform/Anchors.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class AnchoredLayout : public QObject
{
public:
    // The controls of area were drawn for drawnSize, which is also the
    // smallest size the area can take.
    AnchoredLayout(QWidget *area, const QSize &drawnSize);

    // Places control at drawn now and keeps it anchored from then on.
    void Add(QWidget *control, const QRect &drawn, int anchors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect drawn;
        int anchors;
    };
    void place(const Entry &entry) const;

    QWidget *area_;
    QSize drawnSize_;
    QList<Entry> entries_;
};
