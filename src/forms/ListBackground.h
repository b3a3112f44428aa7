#pragma once
// The user list's picture, grown with the list once the list outgrows it,
// so that it never repeats with a seam across a large list.
#include <QObject>
#include <QPixmap>

class QTreeWidget;

class ListBackground : public QObject
{
public:
    // Gives view the picture now and whenever it changes size.
    static void Keep(QTreeWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ListBackground(QTreeWidget *view);
    void fit();

    QTreeWidget *view_;
    QPixmap picture_;
};
