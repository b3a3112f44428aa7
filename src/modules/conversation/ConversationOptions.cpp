/*
 * Reads the greeting, whisper-command and idle-line settings into a fresh Options and then assigns
 * it whole, so Current() shows the previous set or the new one, never a mix.
 */
#include "modules/conversation/ConversationOptions.h"

#include "modules/Battlenet2.h"

#include <climits>

namespace ConversationOptions {

namespace {
Options &current()
{
    static Options options;
    return options;
}

bool isOn(const QString &value)
{
    // Only exactly 1, with surrounding blanks ignored, turns a switch on; "yes" or "2" leave it
    // off.
    return value.trimmed() == u"1";
}

int idleSeconds()
{
    const qint64 seconds =
        Battlenet2::ReadNumberOption(QStringLiteral("IdleSeconds"), 0, INT_MAX, DefaultIdleSeconds);
    // Zero turns the idle line off; any other value is raised to LeastIdleSeconds, so 5 becomes
    // 30.
    if (seconds == 0)
        return 0;
    return int(qMax<qint64>(seconds, LeastIdleSeconds));
}
} // namespace

void Read()
{
    Options options;
    options.greetMessage = Battlenet2::ReadSetting(QStringLiteral("Greet"), QStringLiteral("Message"));
    options.greetWhisper = isOn(Battlenet2::ReadSetting(QStringLiteral("Greet"), QStringLiteral("Whisper")));
    options.whisperCommands = isOn(Battlenet2::ReadOption(QStringLiteral("WhisperCommands")));
    options.idleMessage = Battlenet2::ReadOption(QStringLiteral("IdleMessage"));
    // A missing or empty IdleMessage falls back to the default emote.
    if (options.idleMessage.isEmpty())
        options.idleMessage = DefaultIdleMessage;
    options.idleSeconds = idleSeconds();
    current() = options;
}

const Options &Current()
{
    return current();
}

void Reset()
{
    current() = Options();
}

} // namespace ConversationOptions
