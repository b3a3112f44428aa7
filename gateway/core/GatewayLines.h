#pragma once

#include <QByteArray>
#include <QString>

// The numbered lines clients receive. Each carries its CR LF; quoted text
// goes out as it is, inner quotes included. What users typed is passed on as
// the bytes they sent, whatever their encoding; names and the gateway's own
// words go out as UTF-8.
namespace GatewayLines {

enum Flags {
    Normal = 0x00,
    ServerAdmin = 0x01,
    ChannelOp = 0x02,      // the first member: may kick, may not ban
    Operator = 0x08,       // an operator account: may kick and ban
    FreshInDefault = 0x10,
};

QString flagsText(int flags);

QByteArray user(const QString &name, int flags);         // 1001
QByteArray join(const QString &name, int flags);         // 1002
QByteArray leave(const QString &name, int flags);        // 1003
QByteArray whisperFrom(const QString &from, int flags, const QByteArray &text); // 1004
QByteArray talk(const QString &name, int flags, const QByteArray &text);       // 1005
QByteArray broadcast(const QByteArray &text);            // 1006
QByteArray channel(const QString &name);                 // 1007
QByteArray flagsUpdate(const QString &name, int flags);  // 1009
QByteArray whisperTo(const QString &to, int flags, const QByteArray &text);     // 1010
QByteArray info(const QByteArray &text);                 // 1018
QByteArray error(const QString &text);                   // 1019
QByteArray emote(const QString &name, int flags, const QByteArray &text);       // 1023
QByteArray name(const QString &name);                    // 2010

} // namespace GatewayLines
