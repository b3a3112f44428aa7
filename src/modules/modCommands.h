#pragma once
// The user database and the interpreter of commands from listed users.
#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <optional>

namespace modCommands {

// No array before the first load: nobody is listed then.
inline std::optional<QStringList> varUsers;
// The last load found Users.txt but could not read it: saves would lose it.
inline bool usersUnreadable = false;

void LoadUsers();
// The entries the bytes of a user database hold, one per field; afterField
// runs after each field is taken.
QStringList UsersFromBytes(QByteArrayView bytes, const std::function<void()> &afterField = {});
// False (and told in red) when the file could not be written.
bool SaveUsers();
bool IsListedUser(const QString &name);
void RemoveUserAt(QStringList &array, qsizetype index);
void ShrinkUsers(QStringList &array);
void StoreElement(QStringList &array, qsizetype index, const QString &value);

void RunCommand(const QString &name, const QString &text);
// The same command given by whisper: its answers go back by whisper.
void RunWhisperedCommand(const QString &name, const QString &text);
// The bot's own operator (the window, the terminal, the web page) giving a
// command word and its argument: run through the same table at the full
// level, its answers handed to answer rather than said. A name with a blank
// is nobody's account, so no speaker in the channel can stand for it.
inline const QString OperatorName = QStringLiteral("the operator");
void RunOperatorCommand(const QString &word, const QString &argument,
                        const std::function<void(const QString &)> &answer);
// A command's answer to whoever gave it.
void Reply(const QString &text);
// "Usage: !WORD ARGUMENTS" to whoever gave the running command.
void ReplyUsage(const QString &word);
// The command words name may use, in the table's order, then the own ones.
QStringList WordsFor(const QString &name);
// Every word [Levels] of Config.ini may name, in the table's order.
QStringList AllWords();

} // namespace modCommands
