#pragma once
// Small readings of a request and the page's answers: its session cookie,
// whether it comes from the page's own origin, its JSON body; JSON answers
// and the headers every answer carries.
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonObject>

namespace WebRequest {

inline constexpr const char *CookieName = "vantaris_session";

// The first header of that name, in any case; empty without one.
QByteArray Header(const QHttpServerRequest &request, const QByteArray &name);
// The value of the session cookie; empty without one.
QString SessionFromCookies(const QByteArray &cookies);
QString SessionCookie(const QHttpServerRequest &request);
// "Set-Cookie" for a session of maxAgeSeconds; 0 ends it in the browser.
QByteArray SessionCookieHeader(const QString &id, qint64 maxAgeSeconds, bool secure);
// The Origin header names the scheme and host the request was sent to.
bool SameOrigin(const QByteArray &origin, const QByteArray &host, bool secure);
bool SameOrigin(const QHttpServerRequest &request, bool secure);
// The body as a JSON object; false for anything else.
bool JsonBody(const QHttpServerRequest &request, QJsonObject &body);

QHttpServerResponse Json(const QJsonObject &object,
                         QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok);
QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const QString &text);
// The page's security policy and the other headers of every answer.
QList<QPair<QByteArray, QByteArray>> SecurityHeaders();

} // namespace WebRequest
