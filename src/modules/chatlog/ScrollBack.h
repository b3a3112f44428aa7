#pragma once
// How many lines the chat log keeps: key ScrollBack in section [Options] of
// Config.ini, read at every Connect. Missing or not a whole number above 0
// keeps the default; more than MaxScrollBack is taken as MaxScrollBack.
#include <QString>

namespace ScrollBack {

inline constexpr int DefaultScrollBack = 10000;
inline constexpr int MaxScrollBack = 1000000;

// Reads the setting and gives the chat log its limit; the oldest lines go at once.
void ApplyScrollBack();

} // namespace ScrollBack
