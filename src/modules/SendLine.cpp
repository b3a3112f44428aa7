#include "modules/Battlenet2.h"

namespace Battlenet2 {

void SendLine(const QString &) {}

} // namespace Battlenet2
