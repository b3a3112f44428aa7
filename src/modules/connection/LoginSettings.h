#pragma once
// The [Login] keys as the bot dials with them: Server=host or host:port, and
// a Config.ini without Server, User or Pass not dialled at all, since every
// attempt would fail the same way; the watchdog waits for a Connect or a
// change of the file instead.
#include <QString>
#include <QStringList>

namespace LoginSettings {

inline constexpr quint16 DefaultPort = 6112;

struct Address
{
    QString host;
    quint16 port = DefaultPort;
    bool portUsable = true; // false: a port was given but is not 1 to 65535
};

// "host", "host:port", "[v6 address]:port"; an address with more than one
// ':' and no brackets is a host alone.
Address ParseServer(const QString &server);

// Which of Server, User and Pass are empty, in that order.
QStringList EmptyKeys(const QString &server, const QString &user, const QString &pass);
// "Fill in Server, User and Pass in PATH (Setup > Bot Setup)"
QString FillInText(const QStringList &keys, const QString &path);

// The bot does not dial until Config.ini differs from what it is now.
void HoldUntilChanged(const QString &path);
void Release();
// Whether the bot is holding off; false as soon as the file has changed.
bool Holding();
bool FileChangedSinceHold();

} // namespace LoginSettings
