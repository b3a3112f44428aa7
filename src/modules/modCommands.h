#pragma once
// The user database and the interpreter of commands from listed users.
#include <QStringList>
#include <optional>

namespace modCommands {

// No array before the first load: nobody is listed then.
inline std::optional<QStringList> varUsers;
// The last load found Users.txt but could not read it: saves would lose it.
inline bool usersUnreadable = false;

void LoadUsers();
void SaveUsers();
bool IsListedUser(const QString &name);
void RemoveUserAt(QStringList &array, qsizetype index);
void ShrinkUsers(QStringList &array);
void StoreElement(QStringList &array, qsizetype index, const QString &value);

void RunCommand(const QString &name, const QString &text);

} // namespace modCommands
