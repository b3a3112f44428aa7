#include "modules/modCommands.h"

#include "modules/Battlenet2.h"
#include "modules/FieldReader.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace modCommands {

namespace {
const QString usersFileName = QStringLiteral("Users.txt");

// The whole file is taken in one read, so a save that runs while the fields
// are taken (events are pumped between them) cannot disturb this load.
// A file that is missing or unreadable reads as empty.
QString readUsersFile()
{
    QFile file(platform::ProgramFile(usersFileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder decode(QStringConverter::System);
    return decode(file.readAll());
}

void reportSaveFailure(const QString &reason)
{
    Battlenet2::WriteChat(QStringLiteral("Could not save the user database (%1): %2\r\n").arg(usersFileName, reason),
                          platform::Red);
}
} // namespace

void LoadUsers()
{
    Battlenet2::FieldReader reader(readUsersFile());
    QStringList loaded;
    while (!reader.AtEnd()) {
        loaded << reader.ReadField();
        platform::PumpEvents();
    }
    varUsers = std::move(loaded);
}

// Written beside the file and renamed over it, so the old file stays whole
// until the new one is complete.
void SaveUsers()
{
    if (!varUsers)
        return;
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString &entry : *varUsers)
        bytes += encode(entry + QStringLiteral("\r\n"));

    QSaveFile file(platform::ProgramFile(usersFileName));
    if (!file.open(QIODevice::WriteOnly)) {
        reportSaveFailure(file.errorString());
        return;
    }
    file.write(bytes);
    if (!file.commit())
        reportSaveFailure(file.errorString());
}

bool IsListedUser(const QString &name)
{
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
