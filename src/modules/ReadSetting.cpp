#include "modules/Battlenet2.h"

namespace Battlenet2 {

QString ReadSetting(const QString &, const QString &) { return {}; }

} // namespace Battlenet2
