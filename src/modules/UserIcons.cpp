#include "modules/Battlenet2.h"

namespace Battlenet2 {

qint16 IconForUser(const QString &, const QString &) { return 12; }
qint16 IconForFlags(const QString &) { return 12; }

} // namespace Battlenet2
