/*
 * Tracks one connection from the moment it connects until something arrives, measuring the wait as
 * the socket's attempt age now minus its age at connecting.
 */
#include "modules/connection/LogonWatch.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/SocketControl.h"

namespace LogonWatch {

namespace {
bool watching = false;     // connected, and nothing received yet
qint64 connectedAge = 0;   // the socket's AttemptAge when it connected
} // namespace

void Start(const SocketControl &socket)
{
    watching = true;
    connectedAge = socket.AttemptAge();
}

void Stop()
{
    watching = false;
}

bool Watching()
{
    return watching;
}

void Check(const SocketControl &socket)
{
    if (!watching || socket.AttemptAge() - connectedAge < LogonPatienceMs)
        return;
    // Cleared before the note is written, so the note is given once for each Start.
    watching = false;
    Battlenet2::WriteChat(QStringLiteral("No answer from the server since the logon.\r\n"), platform::Red);
}

} // namespace LogonWatch
