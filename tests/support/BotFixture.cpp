/*
 * Test scaffolding that builds a real bot window over a temporary directory and puts module-wide
 * state back between tests. The constructor clears state, points the program directory at the
 * temporary folder and swaps EndProgram for a counter, all before the window is created. The
 * destructor undoes these in reverse order once the window is gone. The file helpers work by name
 * inside that folder.
 */
#include "BotFixture.h"

#include "ConfigFile.h"

#include "modules/Battlenet.h"
#include "modules/chatlog/ChatSinks.h"
#include "modules/chatlog/WindowStamps.h"
#include "modules/connection/LoginSettings.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/mistakes/Mistakes.h"
#include "modules/conversation/Conversation.h"
#include "modules/keeper/Keeper.h"
#include "modules/sending/SendQueue.h"
#include "modules/modCommands.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>

// Both the constructor and the destructor call this, so each test starts from the start values and
// leaves none of its statics, hooks or clock behind for the next.
void ResetModuleState()
{
    Battlenet::strUser.clear();
    Battlenet::strPass.clear();
    Battlenet::strServer.clear();
    Battlenet::strHome.clear();
    Battlenet::strTrigger.clear();
    Battlenet::strChannel.clear();
    Battlenet::intIdle = 0;
    modCommands::varUsers.reset();
    modCommands::usersUnreadable = false;
    Battlenet::ResetReceive();
    ChatSinks::RemoveAll();
    WindowStamps::Reset();
    ReconnectBackoff::StartAttemptsAfresh();
    SendQueue::Reset();
    platform::SetPumpEventsHook({});
    platform::SetTickCountHandler({});
    Conversation::Reset();
    Keeper::Reset();
    LoginSettings::Release();
    Mistakes::BeginLogon();
}

QStringList UserListEntries(const BotWindow &window)
{
    QStringList all;
    for (int i = 1; i <= window.ChannelUsers->Count(); ++i) {
        const ListItem item = window.ChannelUsers->Item(i);
        // The colour is written zero-padded in lowercase hex: 0xFF00 becomes "00ff00".
        all << QStringLiteral("%1 %2 %3").arg(item.Text()).arg(item.SmallIcon()).arg(item.ForeColor(), 6, 16, QLatin1Char('0'));
    }
    return all;
}

BotFixture::BotFixture()
{
    ResetModuleState();
    // The directory and the end handler are set before frmBot is built, so whatever the window
    // reads or ends during creation already sees the temporary folder and the counter.
    platform::SetProgramDir(dir.path());
    platform::SetEndProgramHandler([this] { ++endProgramCalls; });
    bot = std::make_unique<frmBot>();
}

BotFixture::~BotFixture()
{
    // The window is destroyed first, while the temporary folder and the counting handler are still
    // in place, so whatever it writes or ends on the way out lands there.
    bot.reset();
    platform::SetEndProgramHandler({});
    platform::SetProgramDir(QString());
    ResetModuleState();
}

QString BotFixture::path(const QString &name) const
{
    return QDir(dir.path()).filePath(name);
}

void BotFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray BotFixture::readFile(const QString &name) const
{
    QFile file(path(name));
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BotFixture::writeConfig(const QString &user, const QString &pass, const QString &server,
                             const QString &home, const QString &trigger) const
{
    WriteConfig(dir.path(), {user, pass, server, home, trigger});
}

void BotFixture::writeConfigWithOptions(const QByteArray &options) const
{
    // The default logon, followed by the given option lines.
    WriteConfig(dir.path(), {}, options);
}
