// Random bytes as the settings file and as the user database, handed to the
// readers in memory: they must take anything without crashing or hanging.
#include "modules/modCommands.h"
#include "platform/SettingsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    // Every key is found the same way: one is enough, and keeps runs quick.
    (void)platform::ReadSettingsBytes(bytes, u"Login", u"Home");

    modCommands::varUsers = modCommands::UsersFromBytes(bytes);
    (void)modCommands::IsListedUser(QStringLiteral("alice"));
    return 0;
}
