#pragma once
// Runs the bot of a main window from a terminal or as a service: the chat log
// goes to standard output, each line of standard input is sent as if typed
// into the input box, and SIGINT or SIGTERM disconnect and end the program.
class frmBot;

namespace TerminalMode {

// The name of the option that asks for it.
inline constexpr const char *Option = "--terminal";

// Called once the window exists; the window itself may stay unseen.
void Start(frmBot &window);

} // namespace TerminalMode
