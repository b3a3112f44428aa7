#include "modules/Battlenet.h"

namespace Battlenet {

void ReceiveData(const QString &) {}
int SplitFields(QString, QStringList &, const QString &) { return 0; }
void DispatchLine(QString) {}
void HandleServerText(const QString &) {}
void ResetReceive() {}

} // namespace Battlenet
