/*
 * Turns the [Web] settings into Settings: Listen into an address and a port, Certificate and Key
 * into paths beside the program, and SessionHours into a bounded count. Parse refuses a listen
 * address that is not loopback unless both the certificate and the key are given, and explains
 * each refusal in problem. An empty Listen returns false with problem left empty, which means no
 * page is wanted.
 */
#include "modules/web/WebConfig.h"

#include "modules/Battlenet2.h"
#include "platform/System.h"

#include <QDir>

namespace WebConfig {

namespace {

QString section()
{
    return QStringLiteral("Web");
}

bool splitListen(const QString &listen, QString &host, QString &port)
{
    // The last colon separates the port, so "[::1]:6180" splits correctly; a colon at position 0
    // means there is no host.
    const qsizetype colon = listen.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    host = listen.left(colon);
    port = listen.mid(colon + 1);
    // "[::1]:6180" gives host "::1" and port "6180"; "::1:6180" is refused, since its port cannot
    // be told apart.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return false; // a bare IPv6 address cannot be told from its port
    return true;
}

QString beside(const QString &path)
{
    // A relative path such as "cert.pem" becomes the file cert.pem in the program's directory; an
    // empty path stays empty, so a missing certificate or key still reads as missing.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(platform::ProgramDir()).filePath(path);
}

int hoursFrom(const QString &text)
{
    bool ok = false;
    const int hours = text.trimmed().toInt(&ok);
    // Text that is not a number, or a number below 1, gives the default; larger values are capped
    // at MaxSessionHours.
    if (!ok || hours < 1)
        return DefaultSessionHours;
    return std::min(hours, MaxSessionHours);
}

} // namespace

bool Parse(const QString &listen, const QString &certificate, const QString &key, const QString &hours,
           Settings &settings, QString &problem)
{
    problem.clear();
    const QString wanted = listen.trimmed();
    if (wanted.isEmpty())
        return false;
    QString host;
    QString portText;
    bool portOk = false;
    // When the split fails, portOk stays false and host stays empty, so the check below reports
    // the setting.
    if (splitListen(wanted, host, portText))
        settings.port = portText.toUShort(&portOk);
    // setAddress takes only numeric addresses, so this one name is mapped to its IPv4 loopback by
    // hand.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    if (!portOk || settings.port == 0 || !settings.address.setAddress(host)) {
        problem = QStringLiteral("Web page: [Web] Listen=%1 is no address and port such as 127.0.0.1:6180; "
                                 "no page is served.").arg(wanted);
        return false;
    }
    settings.certificate = beside(certificate.trimmed());
    settings.key = beside(key.trimmed());
    settings.sessionHours = hoursFrom(hours);
    // Exactly one of the two given is refused, rather than silently serving the page over plain
    // HTTP.
    if (settings.certificate.isEmpty() != settings.key.isEmpty()) {
        problem = QStringLiteral("Web page: [Web] needs both Certificate and Key for HTTPS; no page is served.");
        return false;
    }
    // Tokens and cookies would cross the network in the clear.
    if (!settings.address.isLoopback() && !settings.Secure()) {
        problem = QStringLiteral("Web page: %1 is not a loopback address, and without a Certificate and Key "
                                 "the page would go unencrypted; no page is served.").arg(wanted);
        return false;
    }
    return true;
}

bool Read(Settings &settings, QString &problem)
{
    // Every setting is read from the Web section and goes through Parse, which does all of the
    // checking.
    auto key = [](const char *name) { return Battlenet2::ReadSetting(section(), QString::fromLatin1(name)); };
    return Parse(key("Listen"), key("Certificate"), key("Key"), key("SessionHours"), settings, problem);
}

} // namespace WebConfig
