#pragma once
// A blinking text caret repaints its box twice a second for as long as the
// window is active, which is most of what an idle bot costs. As desktops do,
// the caret stops blinking (and stays shown) once nobody has typed or clicked
// for a while, and blinks again at the next key, click or change of focus.
namespace platform {

inline constexpr int CaretRestAfterMs = 10000;

// Starts the rule for the whole application; calling it again does nothing.
void RestCaretWhenIdle(int afterMs = CaretRestAfterMs);

} // namespace platform
