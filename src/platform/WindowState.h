#pragma once
// The main window's size, place and maximized state, kept from one run to
// the next in WindowState.ini of the data folder (beside Config.ini, and so
// per profile), not in the operator's Config.ini.
#include <QList>
#include <QRect>
#include <optional>

namespace platform {

struct WindowState
{
    QRect geometry; // when not maximized: the frame's place, the inside's size
    bool maximized = false;
    bool operator==(const WindowState &) const = default;
};

inline constexpr const char *WindowStateFile = "WindowState.ini";

// What was kept; nothing when there is no file or it holds no usable size.
std::optional<WindowState> LoadWindowState();
void SaveWindowState(const WindowState &state);

// Whether a window at geometry can be seen and reached on one of the
// screens (given by their available geometries): enough of it, its title
// bar side included, lies on one of them.
bool IsOnSomeScreen(const QRect &geometry, const QList<QRect> &screens);

} // namespace platform
