#include "modules/modCommands.h"

namespace modCommands {

void LoadUsers() {}
void SaveUsers() {}
bool IsListedUser(const QString &) { return false; }
void RemoveUserAt(QStringList &, qsizetype) {}
void ShrinkUsers(QStringList &) {}
void StoreElement(QStringList &, qsizetype, const QString &) {}

} // namespace modCommands
