#include "modules/modCommands.h"

#include "modules/Battlenet2.h"
#include "modules/FieldReader.h"
#include "modules/mistakes/Mistakes.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace modCommands {

namespace {
const QString usersFileName = QStringLiteral("Users.txt");

// A name with a blank inside can never be a logged-on account.
void TellMistakes(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString &field : lines[i].split(u',')) {
            const QString name = field.trimmed();
            if (!name.startsWith(u'"') && (name.contains(u' ') || name.contains(u'\t'))) {
                Mistakes::TellLine(usersFileName, int(i + 1), lines[i].trimmed(),
                                   QStringLiteral("a name holds no blanks"));
                break;
            }
        }
    }
}

void reportSaveFailure(const QString &reason)
{
    Battlenet2::WriteChat(QStringLiteral("Could not save the user database (%1): %2\r\n").arg(usersFileName, reason),
                          platform::Red);
}
} // namespace

void LoadUsers()
{
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(platform::ProgramFile(usersFileName), error);
    // A database that cannot be read must not be saved over: its entries
    // would be lost. The array loaded last (if any) stays in use meanwhile.
    usersUnreadable = !bytes;
    if (!bytes) {
        Battlenet2::WriteChat(QStringLiteral("Could not read the user database (%1): %2\r\n").arg(usersFileName, error),
                              platform::Red);
        if (!varUsers)
            varUsers = QStringList();
        return;
    }
    TellMistakes(platform::DecodeTextFile(*bytes));
    varUsers = UsersFromBytes(*bytes, platform::PumpEvents);
}

QStringList UsersFromBytes(QByteArrayView bytes, const std::function<void()> &afterField)
{
    FieldReader::Reader reader(platform::DecodeTextFile(bytes));
    QStringList entries;
    while (!reader.AtEnd()) {
        entries << reader.ReadField();
        if (afterField)
            afterField();
    }
    return entries;
}

// Written beside the file and renamed over it, so the old file stays whole
// until the new one is complete.
bool SaveUsers()
{
    if (!varUsers)
        return false;
    if (usersUnreadable) {
        reportSaveFailure(QStringLiteral("the file could not be read at the last logon, so it is kept as it is"));
        return false;
    }
    QByteArray bytes;
    for (const QString &entry : *varUsers)
        bytes += (entry + QStringLiteral("\r\n")).toUtf8();

    QSaveFile file(platform::ProgramFile(usersFileName));
    // Who may command the bot is its owner's business alone.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        reportSaveFailure(file.errorString());
        return false;
    }
    file.write(bytes);
    if (!file.commit()) {
        reportSaveFailure(file.errorString());
        return false;
    }
    return true;
}

bool IsListedUser(const QString &name)
{
    // The operator stands above every list.
    if (name == OperatorName)
        return true;
    if (!varUsers)
        return false;
    const QString wanted = name.toLower();
    for (const QString &entry : *varUsers) {
        if (entry.toLower() == wanted)
            return true;
    }
    return false;
}

// An index outside the array removes nothing.
void RemoveUserAt(QStringList &array, qsizetype index)
{
    if (index < 0 || index >= array.size())
        return;
    for (qsizetype position = index + 1; position < array.size(); ++position)
        StoreElement(array, position - 1, array[position]);
    ShrinkUsers(array);
}

void ShrinkUsers(QStringList &array)
{
    if (!array.isEmpty())
        array.removeLast();
}

void StoreElement(QStringList &array, qsizetype index, const QString &value)
{
    if (index >= 0 && index < array.size())
        array[index] = value;
}

} // namespace modCommands
