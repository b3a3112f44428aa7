#include "modules/FileReloads.h"

#include "modules/modCommands.h"

namespace FileReloads {

namespace {
struct Reload
{
    const char16_t *file;
    void (*read)();
};

// Before the first logon nothing is held, and nobody may be listed yet.
const Reload reloads[] = {
    {u"Users.txt", [] { if (modCommands::varUsers) modCommands::LoadUsers(); }},
};
} // namespace

void AfterSave(const QString &name)
{
    for (const Reload &reload : reloads) {
        if (name == QString::fromUtf16(reload.file))
            reload.read();
    }
}

} // namespace FileReloads
