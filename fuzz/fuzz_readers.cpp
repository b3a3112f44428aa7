// Random bytes as the settings file and as the user database: the readers
// must take anything without crashing or hanging.
#include "FuzzBot.h"

#include "modules/Battlenet2.h"
#include "modules/modCommands.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {
void writeBeside(const QString &name, const uint8_t *data, size_t size)
{
    QFile file(platform::ProgramFile(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBot();
    writeBeside(QStringLiteral("Config.ini"), data, size);
    for (const char *key : {"User", "Pass", "Server", "Home", "Trigger"})
        (void)Battlenet2::ReadSetting(QStringLiteral("Login"), QString::fromLatin1(key));

    writeBeside(QStringLiteral("Users.txt"), data, size);
    modCommands::LoadUsers();
    if (modCommands::varUsers)
        (void)modCommands::IsListedUser(QStringLiteral("alice"));
    return 0;
}
