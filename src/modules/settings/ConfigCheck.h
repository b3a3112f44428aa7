#pragma once
// What the bot cannot use in Config.ini is named at each logon, not silently
// passed over: an unknown key of a known section, an unknown word in
// [Levels], a value it cannot use (with what it uses instead), through
// Mistakes; and a command prefix of more than one character, which no
// command can match, in red.
namespace ConfigCheck {

void TellMistakes();

} // namespace ConfigCheck
