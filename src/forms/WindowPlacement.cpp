#include "forms/WindowPlacement.h"

#include "platform/System.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}
} // namespace

void WindowPlacement::Keep(QWidget &window)
{
    auto *placement = new WindowPlacement(window);
    placement->restore();
    window.installEventFilter(placement);
    // File > Exit and !quit end the program at once: a move or resize that
    // has not settled yet would be lost.
    platform::AtEndProgram([kept = QPointer<WindowPlacement>(placement)] {
        if (kept)
            kept->saveIfChanged();
    });
}

WindowPlacement::WindowPlacement(QWidget &window) : QObject(&window), window_(window)
{
    settle_.setSingleShot(true);
    settle_.setInterval(500);
    connect(&settle_, &QTimer::timeout, this, &WindowPlacement::saveIfChanged);
}

void WindowPlacement::restore()
{
    const std::optional<platform::WindowState> kept = platform::LoadWindowState();
    if (kept) {
        QRect geometry = kept->geometry;
        geometry.setSize(geometry.size().expandedTo(window_.minimumSize()));
        if (!platform::IsOnSomeScreen(geometry, screenAreas())) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            if (screen)
                geometry.moveCenter(screen->availableGeometry().center());
        }
        window_.resize(geometry.size());
        window_.move(geometry.topLeft());
        if (kept->maximized)
            window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    }
}

// The place is the frame's, as move() takes it: the frame's size is known
// only once the window is on screen, and must not count as a move.
platform::WindowState WindowPlacement::current() const
{
    const QRect normal = window_.normalGeometry();
    const QPoint frame = window_.geometry().topLeft() - window_.pos();
    return {QRect(normal.topLeft() - frame, normal.size()), window_.isMaximized()};
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The menu bar settles the window's height only as it is shown.
        if (!shown_)
            kept_ = current();
        shown_ = true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        settle_.start();
        break;
    case QEvent::Close:
        saveIfChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Only what the operator changed is written: a window left where it opened
// leaves no file behind.
void WindowPlacement::saveIfChanged()
{
    settle_.stop();
    const platform::WindowState now = current();
    if (now == kept_ || window_.isMinimized())
        return;
    kept_ = now;
    platform::SaveWindowState(now);
}
