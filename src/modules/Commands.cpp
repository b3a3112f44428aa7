#include "modules/modCommands.h"

namespace modCommands {

void RunCommand(const QString &, const QString &) {}

} // namespace modCommands
