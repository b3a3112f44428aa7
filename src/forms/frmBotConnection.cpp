#include "forms/frmBot.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/connection/LoginSettings.h"
#include "modules/connection/LogonWatch.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/connection/WatchdogPace.h"
#include "modules/sending/SendQueue.h"
#include "platform/Colors.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QAction>
#include <QTimer>

namespace {
// A slow host lookup or a far server is given this long before the watchdog
// gives up on the attempt and starts a new one.
constexpr qint64 AttemptPatienceMs = 10000;

const QString CrLf = QStringLiteral("\r\n");
} // namespace

void frmBot::mnuConnect_Click()
{
    tmrRecon->start();
    Winsock->Close();
    Battlenet::BnetConnect(*Winsock);
    mnuConnect->setEnabled(false);
    mnuRecon->setEnabled(true);
    mnuDisc->setEnabled(true);
}

void frmBot::mnuDisc_Click()
{
    tmrRecon->stop();
    Battlenet::BnetClose(*Winsock);
    Battlenet2::WriteChat(QStringLiteral("Disconnected!") + CrLf, platform::Red);
    mnuDisc->setEnabled(false);
    mnuRecon->setEnabled(false);
    mnuConnect->setEnabled(true);
}

// Host and port stay those of the last Connect; the file is not read again.
// Closed the way the recon command closes, so no line of the old connection
// still waiting its turn is handled after it.
void frmBot::mnuRecon_Click()
{
    // The last Connect found the file unfinished: there is nothing to dial.
    if (LoginSettings::Holding()) {
        Battlenet::BnetConnect(*Winsock);
        return;
    }
    ReconnectBackoff::StartAttemptsAfresh();
    Battlenet::BnetClose(*Winsock);
    Winsock->Connect();
}

void frmBot::mnuExit_Click()
{
    Battlenet::BnetClose(*Winsock);
    platform::EndProgram();
}

// The watchdog: a Config.ini that cannot be dialled with is read again once it
// changes; a socket that is closed, failed or closed by the server gets
// a new attempt once the wait after failed ones is over; one still under way
// is left to finish unless it has hung; one that is up is only checked for an
// unanswered logon.
void frmBot::tmrRecon_Timer()
{
    watchConnection();
    if (tmrRecon->isActive())
        tmrRecon->setInterval(WatchdogPace::NextTick(*Winsock));
}

void frmBot::watchConnection()
{
    if (LoginSettings::Holding()) {
        if (LoginSettings::FileChangedSinceHold())
            Battlenet::BnetConnect(*Winsock);
        return;
    }
    const int state = Winsock->State();
    if (state == SocketControl::sckConnected) {
        LogonWatch::Check(*Winsock);
        return;
    }
    const bool underWay = state == SocketControl::sckResolvingHost || state == SocketControl::sckConnecting;
    if (underWay && Winsock->AttemptAge() < AttemptPatienceMs)
        return;
    if (!underWay && !ReconnectBackoff::NewAttemptDue())
        return;
    Winsock->Close();
    Winsock->Connect();
}

// A change of the socket ends the watchdog's rest.
void frmBot::Winsock_StateChanged()
{
    if (tmrRecon->isActive() && tmrRecon->interval() != WatchdogPace::TickMs)
        tmrRecon->start(WatchdogPace::TickMs);
}

void frmBot::Winsock_Connect()
{
    Battlenet::ResetReceive();
    LogonWatch::Start(*Winsock);
    // Logon in one write: 0x03 0x04, account, CR LF, password, CR LF.
    Winsock->SendData(QString(QChar(0x03)) + QChar(0x04) + Battlenet::strUser + CrLf
                      + Battlenet::strPass + CrLf);
    Battlenet2::WriteChat(QStringLiteral("Connected To Battle.net") + CrLf, platform::Green);
    const QString join = QStringLiteral("/join ") + Battlenet::strHome;
    Winsock->SendData(join + CrLf);
    SendQueue::NewConnection(join);
}

void frmBot::Winsock_DataArrival(qint32)
{
    LogonWatch::Stop();
    Battlenet::ReceiveData(Winsock->GetData());
}

void frmBot::Winsock_Close()
{
    Battlenet2::WriteChat(QStringLiteral("Server closed connection") + CrLf, platform::Red);
    Battlenet::BnetClose(*Winsock);
    ReconnectBackoff::ConnectionEnded();
}

void frmBot::Winsock_Error(int, const QString &description)
{
    Battlenet2::WriteChat(description + CrLf, platform::Red);
    Battlenet::BnetClose(*Winsock);
    ReconnectBackoff::ConnectionEnded();
}
