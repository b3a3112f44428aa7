#pragma once
// Gives the main window the size, place and maximized state it had when the
// operator last used it, and keeps them in the data folder as they change.
#include "platform/WindowState.h"

#include <QObject>
#include <QTimer>

class QWidget;

class WindowPlacement : public QObject
{
public:
    // Called once, before the window is first shown. A kept place that is on
    // no screen now is not used: the window is centred at its kept size.
    static void Keep(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowPlacement(QWidget &window);
    void restore();
    void saveIfChanged();
    platform::WindowState current() const;

    QWidget &window_;
    platform::WindowState kept_; // as in the file, or as first shown
    bool shown_ = false;
    QTimer settle_; // a drag or resize is saved once it ends
};
