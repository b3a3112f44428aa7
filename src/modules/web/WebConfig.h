#pragma once
// The [Web] section of Config.ini: where the page listens, the certificate
// and key that make it HTTPS, and how long a sign-in lasts.
#include <QHostAddress>
#include <QString>

namespace WebConfig {

inline constexpr int DefaultSessionHours = 12;
inline constexpr int MaxSessionHours = 24 * 366;

struct Settings
{
    QHostAddress address;
    quint16 port = 0;
    QString certificate; // PEM files; both empty for plain HTTP
    QString key;
    int sessionHours = DefaultSessionHours;

    bool Secure() const { return !certificate.isEmpty(); }
};

// No Listen (or an empty one) gives false with an empty problem: no page.
// A Listen the page cannot use gives false and says why in problem.
bool Read(Settings &settings, QString &problem);

// "host:port", "[v6]:port"; localhost stands for 127.0.0.1. Paths of the
// PEM files are taken beside Config.ini unless absolute.
bool Parse(const QString &listen, const QString &certificate, const QString &key, const QString &hours,
           Settings &settings, QString &problem);

} // namespace WebConfig
