#pragma once
// The connection to the chat gateway: connect and close, line framing and
// dispatch, the chat event handlers, and the module state they share.
#include <QString>
#include <QStringList>

class SocketControl;

namespace Battlenet {

// Settings, read afresh by every BnetConnect.
inline QString strUser;
inline QString strPass;
inline QString strServer;
inline QString strHome;
inline QString strTrigger;

inline QString strChannel; // the channel the server last announced
inline qint32 intIdle = 0; // anti-idle ticks since the last anti-idle line was due

// Connection
void BnetConnect(SocketControl &socket);
void BnetClose(SocketControl &socket);

// Framing and dispatch
// Handles every complete line once, whole and in arrival order; a call made
// while a line is being handled only keeps its block for the running call.
void ReceiveData(const QString &block);
int SplitFields(QString source, QStringList &pieces, const QString &delimiter);
void DispatchLine(QString line);
void HandleServerText(const QString &line);
// Drops any unfinished line kept from the last block, and the lines still
// waiting for their turn: called whenever a connection ends or a new one
// starts, so no line spans two connections or is handled after its own ended.
void ResetReceive();

// Chat event handlers
void OnUser(const QString &name, const QString &flags, const QString &product);
void OnJoin(const QString &name, const QString &flags, const QString &product);
void OnLeave(const QString &name, const QString &flags);
void OnWhisperFrom(const QString &name, const QString &flags, const QString &text);
void OnTalk(const QString &name, const QString &flags, const QString &text);
void OnBroadcast(const QString &text);
void OnChannel(const QString &text);
void OnUserUpdate(const QString &name, const QString &flags);
void OnWhisperTo(const QString &name, const QString &flags, const QString &text);
void OnInfo(const QString &text);
void OnError(const QString &text);
void OnEmote(const QString &name, const QString &flags, const QString &text);
void OnName(const QString &name);

} // namespace Battlenet
