#include "modules/Battlenet.h"

#include "modules/Battlenet2.h"
#include "modules/IgnoringErrors.h"
#include "modules/attention/Attention.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/conversation/Conversation.h"
#include "modules/keeper/Keeper.h"
#include "modules/keeper/KeepingSummary.h"
#include "modules/mistakes/Mistakes.h"
#include "modules/modCommands.h"
#include "modules/sending/SendQueue.h"
#include "modules/settings/ConfigCheck.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/ListViewControl.h"

#include <QStringBuilder>

namespace Battlenet {

using Battlenet2::WriteChat;
using namespace platform;

namespace {

const QString LineEnd = QStringLiteral("\r\n");

ListViewControl &Users()
{
    return *MainWindow().ChannelUsers;
}

// Puts the entry at index, 1 to Count + 1; later entries move down.
void PutUser(ListViewControl &users, int index, const QString &name, const QString &flags, const QString &product)
{
    const qint16 icon = Battlenet2::IconForUser(product, flags);
    users.Add(index, name, icon);
    if (QStringView(flags).mid(2, 1) == u"1")
        users.Item(index).SetForeColor(Yellow);
}

// Entries go at the end, so each keeps the place it was added at.
void AddUser(const QString &name, const QString &flags, const QString &product)
{
    ListViewControl &users = Users();
    PutUser(users, users.Count() + 1, name, flags, product);
}

// The first entry named exactly name, case included; 0 when there is none.
int FindExactly(ListViewControl &users, const QString &name)
{
    if (name.isEmpty())
        return 0;
    const ListItem found = users.FindExactly(name);
    return found.IsNothing() ? 0 : found.Index();
}

} // namespace

// A server may announce a user's flags before the user line itself (its own
// entry, when the bot creates a channel): the user line then replaces that
// entry where it stands, so nobody is listed twice.
void OnUser(const QString &name, const QString &flags, const QString &product)
{
    Conversation::OnUser(name);
    Keeper::OnUser(name, flags);
    ListViewControl &users = Users();
    const int found = FindExactly(users, name);
    if (found == 0) {
        AddUser(name, flags, product);
        return;
    }
    users.Remove(found);
    PutUser(users, found, name, flags, product);
}

void OnJoin(const QString &name, const QString &flags, const QString &product)
{
    WriteChat(name % QLatin1String(" has joined the channel.") % LineEnd, Green);
    const bool bannedOnEntry = Keeper::OnJoin(name, flags);
    AddUser(name, flags, product);
    Conversation::OnJoin(name, bannedOnEntry);
}

void OnLeave(const QString &name, const QString &)
{
    WriteChat(name % QLatin1String(" has left the channel.") % LineEnd, Green);
    Conversation::OnLeave(name);
    Keeper::OnLeave(name);
    ListViewControl &users = Users();
    // Nobody found: reading the index of the empty result fails, and the list
    // stays as it is.
    users.Remove(users.FindItem(name).Index());
}

void OnWhisperFrom(const QString &name, const QString &, const QString &text)
{
    WriteChat(QStringLiteral("<From: ") + name + QStringLiteral("> "), Yellow, text + LineEnd, Grey);
    Conversation::OnWhisperFrom(name, text);
    Attention::LineHeard(Attention::Heard::Whisper, name, text);
}

void OnTalk(const QString &name, const QString &flags, const QString &text)
{
    quint32 nameColor = Yellow;
    quint32 textColor = White;
    // Read in place: a talk line is the most frequent line of all.
    const QStringView flagsView(flags);
    if (flagsView.mid(3, 2) == u"2") {
        nameColor = textColor = White;
    } else if (flagsView.mid(3, 1) == u"1") {
        nameColor = textColor = Cyan;
    }
    WriteChat(QChar(u'<') % name % QLatin1String("> "), nameColor, text % LineEnd, textColor);
    Conversation::OnTalk(name);
    Keeper::OnTalk(name, text);
    Attention::LineHeard(Attention::Heard::Talk, name, text);
    modCommands::RunCommand(name, text);
}

void OnBroadcast(const QString &text)
{
    WriteChat(text + LineEnd, Red);
}

void OnChannel(const QString &text)
{
    Conversation::OnChannel();
    BotWindow &window = MainWindow();
    window.ChannelUsers->Clear();
    window.ChannelUsers->SetColumnHeader(text);
    window.SetChannelNameCaption(text);
    WriteChat(QStringLiteral("Joined Channel: ") + text + LineEnd, Green);
    strChannel = text;
    Keeper::OnChannel();
    window.SetCaption(QStringLiteral(".: - VaNTaRiS`CHaT - ") + window.strName + QStringLiteral(" - :."));
}

void OnUserUpdate(const QString &name, const QString &flags)
{
    Keeper::OnUserUpdate(name, flags);
    const qint16 icon = Battlenet2::IconForFlags(flags);
    ListViewControl *users = nullptr;
    IgnoringErrors([&] { users = &Users(); });
    if (!users)
        return;

    const int found = FindExactly(*users, name);
    if (found == 0) {
        IgnoringErrors([&] { users->Add(users->Count() + 1, name, icon); });
        return;
    }
    // An icon that cannot be read counts as the squelch mark.
    bool squelched = true;
    IgnoringErrors([&] { squelched = users->Item(found).SmallIcon() == 14; });
    if ((flags == u"0000" || flags == u"0010") && !squelched)
        return;
    IgnoringErrors([&] { users->Remove(found); });
    IgnoringErrors([&] { users->Add(found, name, icon); });
}

void OnWhisperTo(const QString &name, const QString &, const QString &text)
{
    WriteChat(QStringLiteral("<To: ") + name + QStringLiteral("> "), Cyan, text + LineEnd, Grey);
}

void OnInfo(const QString &text)
{
    WriteChat(text + LineEnd, Yellow);
}

void OnError(const QString &text)
{
    WriteChat(text + LineEnd, Red);
    SendQueue::OnServerError(text);
    Keeper::OnError(text);
}

void OnEmote(const QString &name, const QString &, const QString &text)
{
    WriteChat(u'<' + name + u' ' + text + u'>' + LineEnd, Yellow);
    Conversation::OnEmote(name);
    Keeper::OnTalk(name, text);
    Attention::LineHeard(Attention::Heard::Emote, name, text);
}

// What the files hold that the bot passes over is told as they are read,
// then a summary of what it keeps.
void OnName(const QString &name)
{
    Mistakes::BeginLogon();
    // Before the reload, which lets events run: the connection may end there.
    ReconnectBackoff::ConnectionLoggedOn();
    Conversation::OnLoggedOn();
    modCommands::LoadUsers();
    Keeper::OnLogon();
    ConfigCheck::TellMistakes();
    MainWindow().strName = name;
    WriteChat(QStringLiteral("Logged on as: ") + name + LineEnd, Blue);
    KeepingSummary::Tell();
}

} // namespace Battlenet
