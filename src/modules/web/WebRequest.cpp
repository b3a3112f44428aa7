/*
 * Helpers shared by the routes and the server for reading requests and writing answers. Headers
 * are found by name in any case, the session cookie by its name among the ';'-separated pairs of
 * the Cookie header, and SameOrigin compares the Origin header with the scheme and Host the page
 * is served on. JSON answers are compact, errors carry one "error" field, and SecurityHeaders
 * lists what the answers get.
 */
#include "modules/web/WebRequest.h"

#include <QJsonDocument>

namespace WebRequest {

QByteArray Header(const QHttpServerRequest &request, const QByteArray &wanted)
{
    // A linear scan; when a header is repeated the first wins.
    for (const auto &[name, value] : request.headers()) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QString SessionFromCookies(const QByteArray &cookies)
{
    // The '=' keeps a cookie whose name merely begins with the session cookie's name from
    // matching.
    const QByteArray wanted = QByteArray(CookieName) + '=';
    for (const QByteArray &pair : cookies.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // "a=1; vantaris_session=abc" gives "abc".
        if (trimmed.startsWith(wanted))
            return QString::fromLatin1(trimmed.mid(wanted.size()));
    }
    return QString();
}

QString SessionCookie(const QHttpServerRequest &request)
{
    return SessionFromCookies(Header(request, "Cookie"));
}

QByteArray SessionCookieHeader(const QString &id, qint64 maxAgeSeconds, bool secure)
{
    // Max-Age 0 makes the browser drop the cookie, which sign-out relies on.
    QByteArray header = QByteArray(CookieName) + '=' + id.toLatin1()
                        + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(maxAgeSeconds);
    // Only under HTTPS: a Secure cookie is not sent back over plain HTTP.
    if (secure)
        header += "; Secure";
    return header;
}

bool SameOrigin(const QByteArray &origin, const QByteArray &host, bool secure)
{
    // A request lacking either header is refused, so a client that sends no Origin cannot pass any
    // check that needs one.
    if (origin.isEmpty() || host.isEmpty())
        return false;
    const QByteArray scheme = secure ? "https://" : "http://";
    return origin.compare(scheme + host, Qt::CaseInsensitive) == 0;
}

bool SameOrigin(const QHttpServerRequest &request, bool secure)
{
    return SameOrigin(Header(request, "Origin"), Header(request, "Host"), secure);
}

bool JsonBody(const QHttpServerRequest &request, QJsonObject &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &error);
    // An empty body, a syntax error or a top-level array all give false and leave body unchanged.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    body = document.object();
    return true;
}

QHttpServerResponse Json(const QJsonObject &object, QHttpServerResponse::StatusCode status)
{
    return QHttpServerResponse("application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const QString &text)
{
    return Json({{QStringLiteral("error"), text}}, status);
}

QList<QPair<QByteArray, QByteArray>> SecurityHeaders()
{
    return {{"Content-Security-Policy",
             "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
             "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
            {"X-Frame-Options", "DENY"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"}};
}

} // namespace WebRequest
