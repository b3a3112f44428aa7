#include "forms/frmBot.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/Conversation.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QLineEdit>

void frmBot::cmdSend_Click()
{
    const QString text = txtSend->text();
    // A line that cannot go out stays in the box for the operator to send later.
    if (Winsock->State() != SocketControl::sckConnected)
        return;
    Battlenet2::SendLine(text);
    platform::PumpEvents();
    txtSend->setText(QString());
}

void frmBot::ChannelUsers_Click()
{
    QString name;
    try {
        name = ChannelUsers->SelectedItem().Text();
    } catch (const ListViewError &) {
        return; // a click beside the entries selects nobody
    }
    Battlenet2::SendLine(QStringLiteral("/whois ") + name);
}

// The idle line, and the seen store's save when one is due.
void frmBot::AntiIdle_Timer()
{
    Conversation::OnTick();
}
