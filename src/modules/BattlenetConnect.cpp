#include "modules/Battlenet.h"

namespace Battlenet {

void BnetConnect(SocketControl &) {}
void BnetClose(SocketControl &) {}

} // namespace Battlenet
