#include "modules/Battlenet2.h"

namespace Battlenet2 {

void Pause(qint32) {}

} // namespace Battlenet2
