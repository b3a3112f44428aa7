#include "modules/attention/Attention.h"

#include "modules/Battlenet2.h"
#include "platform/BotWindow.h"

#include <QStringList>

namespace Attention {

namespace {
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// The names the bot answers to: the one the server confirmed, and without
// the "#2" a server adds when the account is logged on twice.
QStringList botNames(const QString &confirmed)
{
    QStringList names{confirmed};
    const qsizetype hash = confirmed.indexOf(u'#');
    if (hash > 0)
        names << confirmed.first(hash);
    return names;
}

bool callsForAttention(Heard kind, const QString &sender, const QString &text, const QString &botName)
{
    if (kind == Heard::Whisper)
        return true;
    // The server shows the bot its own emotes too.
    if (botName.isEmpty() || sender.compare(botName, Qt::CaseInsensitive) == 0)
        return false;
    for (const QString &name : botNames(botName)) {
        if (NamesWord(text, name))
            return true;
    }
    return false;
}

QString noteTitle(Heard kind, const QString &sender)
{
    if (kind == Heard::Whisper)
        return QStringLiteral("Whisper from %1").arg(sender);
    const QString channel = platform::MainWindow().ChannelNameCaption();
    return channel.isEmpty() ? sender : QStringLiteral("%1 in %2").arg(sender, channel);
}
} // namespace

bool NamesWord(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void LineHeard(Heard kind, const QString &sender, const QString &text)
{
    BotWindow &window = platform::MainWindow();
    if (window.IsActive() || !callsForAttention(kind, sender, text, window.strName))
        return;
    // Read only now: rare, and an edit of Config.ini counts at once.
    if (!Battlenet2::ReadSwitchOption(QStringLiteral("Notify"), true))
        return;
    const QString shown = kind == Heard::Emote ? sender + u' ' + text : text;
    window.AskForAttention(noteTitle(kind, sender), shown);
}

} // namespace Attention
