#include "forms/frmBot.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QLineEdit>

namespace {
const QString AntiIdleLine = QStringLiteral("/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+");
constexpr qint32 AntiIdleTicks = 120;
} // namespace

// The text leaves the box before events run: an Enter queued behind this
// one must not send it again, and what is typed meanwhile must stay.
void frmBot::cmdSend_Click()
{
    // A line that cannot go out stays in the box for the operator to send later.
    if (Winsock->State() != SocketControl::sckConnected)
        return;
    const QString text = txtSend->text();
    txtSend->setText(QString());
    Battlenet2::SendLine(text);
    platform::PumpEvents();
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

// Counts from start whether connected or not; a line due while offline is dropped.
void frmBot::AntiIdle_Timer()
{
    Battlenet::intIdle += 1;
    if (Battlenet::intIdle >= AntiIdleTicks) {
        Battlenet2::SendLine(AntiIdleLine);
        Battlenet::intIdle = 0;
    }
}
