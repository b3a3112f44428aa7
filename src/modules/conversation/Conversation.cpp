#include "modules/conversation/Conversation.h"

#include "modules/Battlenet.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/ConversationOptions.h"
#include "modules/conversation/Greetings.h"
#include "modules/conversation/IdleLine.h"
#include "modules/conversation/SeenStore.h"
#include "modules/conversation/Uptime.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/modCommands.h"
#include "platform/BotWindow.h"
#include "platform/ListViewControl.h"

#include <utility>

namespace Conversation {

namespace {
// The user list still shows the channel of a connection that ended.
bool listFromEndedConnection = false;

void seen(const QString &name)
{
    SeenStore::Record(name, Battlenet::strChannel);
}
} // namespace

void OnUser(const QString &name)
{
    seen(name);
}

void OnJoin(const QString &name, bool bannedOnEntry)
{
    seen(name);
    Greetings::OnJoin(name, bannedOnEntry);
}

void OnLeave(const QString &name)
{
    seen(name);
}

void OnTalk(const QString &name)
{
    seen(name);
}

void OnEmote(const QString &name)
{
    seen(name);
}

// Whoever is still listed was in the old channel until now, unless the list
// is left over from a connection that ended a while ago.
void OnChannel()
{
    if (std::exchange(listFromEndedConnection, false))
        return;
    const ListViewControl &users = *platform::MainWindow().ChannelUsers;
    for (int i = 1; i <= users.Count(); ++i)
        seen(users.Item(i).Text());
}

// Only people with a level may command by whisper, so strangers cannot make
// the bot whisper at them.
void OnWhisperFrom(const QString &name, const QString &text)
{
    const QString &trigger = Battlenet::strTrigger;
    if (!ConversationOptions::Current().whisperCommands || trigger.isEmpty() || !text.startsWith(trigger, Qt::CaseInsensitive))
        return;
    if (AccessLevels::LevelOf(name) <= AccessLevels::NoLevel)
        return;
    modCommands::RunWhisperedCommand(name, text);
}

void OnLoggedOn()
{
    listFromEndedConnection = true;
    Uptime::ConnectionLoggedOn();
    ConversationOptions::Read();
    SeenStore::Open();
}

void OnTick()
{
    IdleLine::OnTick();
    SeenStore::SaveIfDue();
}

void Reset()
{
    Clock::Set(QDateTime());
    Clock::MarkProgramStart();
    Uptime::Reset();
    ConversationOptions::Reset();
    Greetings::Reset();
    SeenStore::Reset();
    listFromEndedConnection = false;
}

} // namespace Conversation
