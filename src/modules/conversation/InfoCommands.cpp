/*
 * Builds the answers to the information commands from the user list, the seen store, the clock and
 * the uptime text, and sends each with modCommands::Reply. HelpLines packs the command words into
 * lines that fit, leaving room for a whisper prefix; SeenText asks the live user list before the
 * store.
 */
#include "modules/conversation/InfoCommands.h"

#include "modules/Words.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/conversation/SeenStore.h"
#include "modules/conversation/Uptime.h"
#include "modules/modCommands.h"
#include "platform/BotWindow.h"
#include "platform/ListViewControl.h"

#include <QDateTime>

namespace InfoCommands {

namespace {
// The user list's own entry, so the answer shows the name in its own case.
QString presentAs(const QString &name)
{
    // An empty text means the name is not in the channel now.
    const ListItem item = platform::MainWindow().ChannelUsers->FindItem(name);
    return item.IsNothing() ? QString() : item.Text();
}

QString offsetText(int seconds)
{
    // Example: -19800 seconds gives 330 minutes, shown as "UTC-05:30".
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int minutes = qAbs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QStringList HelpLines(const QStringList &words, qsizetype maxLine)
{
    QStringList lines;
    QString line = QStringLiteral("Commands: ");
    bool lineHasWord = false;
    for (const QString &word : words) {
        const QString joined = lineHasWord ? QStringLiteral(", ") + word : word;
        // The first word on a line is always added even when it alone is too long. With maxLine
        // 20, "Commands: help" is 14, ", ver" makes 19 and fits, ", uptime" would make 27, so
        // "uptime" starts the next line.
        if (lineHasWord && line.size() + joined.size() > maxLine) {
            lines << line;
            // A following line starts with the word itself, without "Commands: ".
            line = word;
        } else {
            line += joined;
        }
        lineHasWord = true;
    }
    lines << line;
    return lines;
}

QString TimeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" on ")
           + moment.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" (")
           + offsetText(moment.offsetFromUtc()) + u')';
}

QString SeenText(const QString &name)
{
    const QString present = presentAs(name);
    // Someone in the channel now is answered from the list, in the list's case.
    if (!present.isEmpty())
        return present + QStringLiteral(" is here now.");
    const std::optional<SeenStore::Sighting> seen = SeenStore::Find(name);
    if (!seen)
        return QStringLiteral("I have not seen ") + name + u'.';
    // Uses the stored case and the time since the sighting: 3720 seconds reads "1 hour, 2
    // minutes".
    return seen->name + QStringLiteral(" was last seen ") + Uptime::Span(Clock::SecondsSince(seen->when))
           + QStringLiteral(" ago in ") + seen->channel + u'.';
}

void Help()
{
    const QString speaker = ReplyContext::Speaker();
    // A whispered answer carries "/w NAME " in the same line.
    const qsizetype carried = ReplyContext::Whispered() ? 4 + speaker.toUtf8().size() : 0;
    for (const QString &line : HelpLines(modCommands::WordsFor(speaker), MaxHelpLine - carried))
        modCommands::Reply(line);
}

void Ver()
{
    modCommands::Reply(QStringLiteral("VaNTaRiS`CHaT v1.00"));
}

void UptimeCommand()
{
    modCommands::Reply(Uptime::Text());
}

void Time()
{
    modCommands::Reply(TimeText(Clock::Now()));
}

// Names hold no blanks: what follows the first word is not part of it.
void Seen(const QString &argument)
{
    // An empty first word gets no reply at all.
    const QString name = Words::First(argument);
    if (!name.isEmpty())
        modCommands::Reply(SeenText(name));
}

} // namespace InfoCommands
