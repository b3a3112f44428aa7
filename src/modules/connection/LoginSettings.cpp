/*
 * Parses the Server setting into a host and a port, names the login keys that are empty, and keeps
 * a snapshot of Config.ini so that dialling can wait until the file changes. HoldUntilChanged
 * records whether the file exists, its modification time and its size; FileChangedSinceHold
 * compares all three with the file as it is now; Release clears the hold.
 */
#include "modules/connection/LoginSettings.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace LoginSettings {

namespace {

struct Hold
{
    bool on = false;
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool existed = false;
};

Hold &hold()
{
    static Hold h;
    return h;
}

std::optional<quint16> PortOf(const QString &text)
{
    bool ok = false;
    // Blanks around the number are dropped: " 6113 " gives 6113, while "0", "70000" or "abc" give
    // no port.
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

Address ParseServer(const QString &server)
{
    Address address;
    QString host = server.trimmed();
    QString port;
    if (host.startsWith(u'[') && host.contains(u']')) {
        const qsizetype close = host.indexOf(u']');
        // For "[::1]:6113" the ']' is at 4, so the port is "6113" and the host "::1"; without a
        // ':' after the ']', the port stays null.
        if (host.mid(close + 1).startsWith(u':'))
            port = host.mid(close + 2);
        host = host.mid(1, close - 1);
    } else if (host.count(u':') == 1) {
        port = host.section(u':', 1);
        host = host.section(u':', 0, 0);
    }
    address.host = host.trimmed();
    // When no port is given, the default port is used and counted as usable.
    if (port.isNull())
        return address;
    const std::optional<quint16> number = PortOf(port);
    address.portUsable = number.has_value();
    address.port = number.value_or(DefaultPort);
    return address;
}

QStringList EmptyKeys(const QString &server, const QString &user, const QString &pass)
{
    QStringList keys;
    // Only Server is trimmed, so a User or Pass made only of blanks counts as filled in.
    if (server.trimmed().isEmpty())
        keys << QStringLiteral("Server");
    if (user.isEmpty())
        keys << QStringLiteral("User");
    if (pass.isEmpty())
        keys << QStringLiteral("Pass");
    return keys;
}

QString FillInText(const QStringList &keys, const QString &path)
{
    // keys must not be empty: Server and Pass give "Server and Pass", and all three give "Server,
    // User and Pass".
    QString named = keys.last();
    if (keys.size() > 1)
        named = keys.first(keys.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + keys.last();
    return QStringLiteral("Fill in %1 in %2 (Setup > Bot Setup)").arg(named, path);
}

void HoldUntilChanged(const QString &path)
{
    const QFileInfo info(path);
    hold() = {true, path, info.lastModified(), info.size(), info.exists()};
}

void Release()
{
    hold().on = false;
}

bool Holding()
{
    return hold().on;
}

bool FileChangedSinceHold()
{
    const Hold &h = hold();
    const QFileInfo info(h.path);
    return info.exists() != h.existed || info.lastModified() != h.modified || info.size() != h.size;
}

} // namespace LoginSettings
