#include "forms/frmBot.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/Conversation.h"
#include "modules/keeper/Keeper.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QLineEdit>

// The text leaves the box before events run: an Enter queued behind this
// one must not send it again, and what is typed meanwhile must stay.
void frmBot::cmdSend_Click()
{
    // A line that cannot go out stays in the box for the operator to send later.
    if (Winsock->State() != SocketControl::sckConnected)
        return;
    const QString text = txtSend->text();
    txtSend->setText(QString());
    SendTyped(text);
}

bool frmBot::SendTyped(const QString &text)
{
    if (Winsock->State() != SocketControl::sckConnected)
        return false;
    Battlenet2::SendLine(text);
    platform::PumpEvents();
    return true;
}

void frmBot::ChannelUsers_Click()
{
    QString name;
    try {
        name = ChannelUsers->SelectedItem().Text();
    } catch (const ListViewError &) {
        return; // a click beside the entries selects nobody
    }
    Battlenet2::SendCommand(QStringLiteral("whois"), name);
}

// The idle line, the seen store's save when one is due, and hand edits of
// the keeper's lists.
void frmBot::AntiIdle_Timer()
{
    Conversation::OnTick();
    Keeper::OnTick();
}
