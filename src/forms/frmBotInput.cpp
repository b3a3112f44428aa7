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

// Counts from start whether connected or not; a line due while offline is dropped.
void frmBot::AntiIdle_Timer()
{
    Battlenet::intIdle += 1;
    if (Battlenet::intIdle >= AntiIdleTicks) {
        Battlenet2::SendLine(AntiIdleLine);
        Battlenet::intIdle = 0;
    }
}
