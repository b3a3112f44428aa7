#pragma once
// A server that takes the connection and then says nothing would leave the
// operator looking at "Connected To Battle.net" with no hint that the logon
// went unanswered. The reconnect timer, which runs for as long as a
// connection can be up, asks this on its ticks.
#include <QtGlobal>

class SocketControl;

namespace LogonWatch {

inline constexpr qint64 LogonPatienceMs = 30000;

// The socket connected and sent the logon.
void Start(const SocketControl &socket);
// Something came from the server: the logon was answered.
void Stop();
// Says once for each connection that nothing came within LogonPatienceMs.
void Check(const SocketControl &socket);
// Whether a logon is still waiting for its answer (or its note).
bool Watching();

} // namespace LogonWatch
