/*
 * Reads and writes the main window's geometry and maximized flag in the "Window" group of an INI
 * file in the program directory, and checks whether a saved rectangle can still be reached on the
 * current screens. Load and save use the same key names, so what SaveWindowState writes
 * LoadWindowState reads back.
 */
#include "platform/WindowState.h"

#include "platform/System.h"

#include <QSettings>

namespace platform {

namespace {
const QString Group = QStringLiteral("Window");

// Enough to grab the window by its title bar and drag it back.
constexpr int VisibleWidth = 64;
constexpr int VisibleHeight = 16;
} // namespace

std::optional<WindowState> LoadWindowState()
{
    QSettings file(ProgramFile(QString::fromLatin1(WindowStateFile)), QSettings::IniFormat);
    file.beginGroup(Group);
    const QRect geometry(file.value("Left").toInt(), file.value("Top").toInt(), file.value("Width").toInt(),
                         file.value("Height").toInt());
    // A missing Left or Top reads as 0. A file without the group, or with a zero or negative width
    // or height, yields nothing.
    if (!file.contains("Width") || geometry.width() <= 0 || geometry.height() <= 0)
        return std::nullopt;
    return WindowState{geometry, file.value("Maximized").toBool()};
}

void SaveWindowState(const WindowState &state)
{
    QSettings file(ProgramFile(QString::fromLatin1(WindowStateFile)), QSettings::IniFormat);
    file.beginGroup(Group);
    file.setValue("Left", state.geometry.left());
    file.setValue("Top", state.geometry.top());
    file.setValue("Width", state.geometry.width());
    file.setValue("Height", state.geometry.height());
    file.setValue("Maximized", state.maximized);
}

bool IsOnSomeScreen(const QRect &geometry, const QList<QRect> &screens)
{
    // The top strip of the window, where the title bar sits.
    const QRect top(geometry.left(), geometry.top(), geometry.width(), qMin(geometry.height(), VisibleHeight));
    for (const QRect &screen : screens) {
        const QRect seen = screen.intersected(top);
        // Example: a window 1000 wide whose left edge is at x=1900 on a screen 1920 wide shows
        // only 20 pixels of its title strip, which is under 64, so that screen does not count. A
        // window only 40 wide needs all 40. The whole strip, up to 16 rows, must lie on that same
        // screen.
        if (seen.width() >= qMin(VisibleWidth, geometry.width()) && seen.height() >= top.height())
            return true;
    }
    return false;
}

} // namespace platform
