/*
 * Greets joining users at most once a minute each, keeping the last greeting time under the
 * lower-cased name, and expands placeholders in the greeting. OnJoin checks the options, the bot's
 * own name and the recent-greeting table, records the greeting, then either whispers one expanded
 * line or hands the message to SendWritten together with a function that expands each part.
 */
#include "modules/conversation/Greetings.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/ConversationOptions.h"
#include "platform/BotWindow.h"

#include <QHash>

namespace Greetings {

namespace {
// Somebody who rejoins in a loop gets one greeting in this time.
constexpr qint64 GreetAgainSeconds = 60;
// Past this many names, those greeted longer ago than the time above go.
constexpr qsizetype PruneAbove = 1000;

QHash<QString, QDateTime> greetedAt; // lower-cased name -> last greeting

bool greetedLately(const QString &key)
{
    const auto found = greetedAt.constFind(key);
    // A greeting stamped later than now (clock set back) does not count as recent, so that user is
    // greeted again.
    return found != greetedAt.constEnd() && Clock::SecondsSince(*found) < GreetAgainSeconds
           && *found <= Clock::Now();
}

void remember(const QString &key)
{
    // Pruning runs only past 1000 names and drops those greeted 60 or more seconds ago; future
    // stamps give 0 seconds and stay.
    if (greetedAt.size() > PruneAbove)
        greetedAt.removeIf([](const auto &entry) { return !(Clock::SecondsSince(entry.value()) < GreetAgainSeconds); });
    greetedAt.insert(key, Clock::Now());
}

// Holds pointers to Expand's own arguments, so it is only used inside Expand.
struct Placeholder
{
    QLatin1String mark;
    const QString *value;
};
} // namespace

QString Expand(const QString &message, const QString &user, const QString &channel, const QString &bot)
{
    const QString percent = QStringLiteral("%");
    const Placeholder placeholders[] = {{QLatin1String("%user"), &user},
                                        {QLatin1String("%channel"), &channel},
                                        {QLatin1String("%bot"), &bot},
                                        {QLatin1String("%%"), &percent}};
    QString out;
    for (qsizetype i = 0; i < message.size();) {
        const Placeholder *hit = nullptr;
        // No mark is the start of another, so at most one matches at any position.
        for (const Placeholder &p : placeholders) {
            if (QStringView(message).mid(i).startsWith(p.mark))
                hit = &p;
        }
        if (hit) {
            out += *hit->value;
            i += hit->mark.size();
        } else {
            // An unmatched character, a lone % among them, is copied as it is.
            out += message[i++];
        }
    }
    // Cutting after expansion also stops a line break brought in by a name or channel: "Hi\nthere"
    // gives "Hi".
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == u'\r' || out[i] == u'\n')
            return out.left(i);
    }
    return out;
}

void OnJoin(const QString &name, bool bannedOnEntry)
{
    const ConversationOptions::Options &options = ConversationOptions::Current();
    if (options.greetMessage.isEmpty() || bannedOnEntry || name.isEmpty())
        return;
    const QString bot = platform::MainWindow().strName;
    const QString key = name.toLower();
    // The bot's own join is never greeted; the names are compared without regard to case.
    if (key == bot.toLower() || greetedLately(key))
        return;
    // Recorded before sending, so the minute counts from this join whatever the send does.
    remember(key);
    const QString &channel = Battlenet::strChannel;
    if (options.greetWhisper) {
        Battlenet2::SendWhisper(name, Expand(options.greetMessage, name, channel, bot));
        return;
    }
    Battlenet2::SendWritten(options.greetMessage,
                            [&](const QString &part) { return Expand(part, name, channel, bot); });
}

void Reset()
{
    greetedAt.clear();
}

} // namespace Greetings
