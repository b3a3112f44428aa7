#pragma once
// Files the bot keeps in memory are read again after the editor saves them:
// otherwise the bot's next save of its own copy would write over the edit.
#include <QString>

namespace FileReloads {

// name as the editor knows it ("Users.txt"); other files are not kept in memory.
void AfterSave(const QString &name);

} // namespace FileReloads
