/*
 * Builds the page's HTTP server and answers what no route takes. The constructor turns the icons
 * into PNGs, registers the routes, sets a handler for unknown paths and adds the security headers
 * to routed answers; Listen then makes the plain or TLS listener and binds it, and nothing is
 * served until it has succeeded. guarded is the gate the API routes pass, later queues work and
 * reports its text by id to the session's viewers, and a live-feed WebSocket is checked twice: in
 * refuseLive before the upgrade and in acceptable after it.
 */
#include "modules/web/WebServer.h"

#include "modules/modCommands.h"
#include "modules/web/BotView.h"
#include "modules/web/WebListener.h"
#include "modules/web/WebRequest.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <QWebSocket>

using Status = QHttpServerResponse::StatusCode;

namespace {

QByteArray png(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A pixmap that fails to save leaves bytes empty, and that empty body is what its icon route
    // serves.
    pixmap.save(&buffer, "PNG");
    return bytes;
}

bool readPem(const QString &path, QByteArray &bytes, QString &problem)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        return true;
    }
    // The problem names the path as the settings resolved it and gives Qt's reason.
    problem = QStringLiteral("Web page: %1 cannot be read (%2); no page is served.").arg(path, file.errorString());
    return false;
}

std::unique_ptr<QTcpServer> secureListener(const WebConfig::Settings &settings, QString &problem)
{
    QByteArray certificate;
    QByteArray key;
    if (!readPem(settings.certificate, certificate, problem) || !readPem(settings.key, key, problem))
        return nullptr;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate, QSsl::Pem));
    // Tried as RSA, then as EC; a key of any other algorithm, or one that needs a passphrase,
    // stays null and is refused below.
    configuration.setPrivateKey(QSslKey(key, QSsl::Rsa, QSsl::Pem));
    if (configuration.privateKey().isNull())
        configuration.setPrivateKey(QSslKey(key, QSsl::Ec, QSsl::Pem));
    if (configuration.localCertificate().isNull() || configuration.privateKey().isNull()) {
        problem = QStringLiteral("Web page: the Certificate or Key of [Web] is no PEM certificate or key; "
                                 "no page is served.");
        return nullptr;
    }
    // The guarded TLS listener, bounded like the plain one.
    auto server = std::make_unique<WebListener::Secure>();
    server->setSslConfiguration(configuration);
    return server;
}

} // namespace

WebServer::WebServer(const WebConfig::Settings &settings, const QString &token, Actions actions,
                     const QList<QPixmap> &icons, QObject *parent)
    : QObject(parent), settings_(settings), actions_(std::move(actions)),
      sessions_(token, qint64(settings.sessionHours) * 3600 * 1000), server_(std::make_unique<QHttpServer>()),
      viewers_(new Viewers(BotView::Users, BotView::State, this))
{
    // Kept in order, so /icons/1.png serves the first pixmap given.
    for (const QPixmap &icon : icons)
        icons_ << png(icon);
    routePage();
    routeSignIn();
    routeReads();
    routeActions();
    routeLists();
    routeStatistics();
    server_->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        answerMissing(request, std::move(responder));
    });
    // Applies to answers returned by routes; the unknown-path handler and refuseLive write theirs
    // themselves.
    server_->afterRequest([](QHttpServerResponse &&response) {
        for (const auto &[name, value] : WebRequest::SecurityHeaders())
            response.setHeader(name, value);
        return std::move(response);
    });
    // Upgraded sockets are picked up as soon as Qt has them.
    connect(server_.get(), &QHttpServer::newWebSocketConnection, this, &WebServer::takeWebSockets);
}

WebServer::~WebServer() = default;

bool WebServer::Listen(QString &problem)
{
    // Secure only when a certificate is set; then an unreadable or unparsable file leaves problem
    // filled and no listener.
    std::unique_ptr<QTcpServer> listener = settings_.Secure() ? secureListener(settings_, problem)
                                                              : std::make_unique<WebListener::Plain>();
    if (!listener)
        return false;
    // Port 0 lets the system choose a free port; serverPort reports the one it chose, which Start
    // prints.
    if (!listener->listen(settings_.address, settings_.port)) {
        problem = QStringLiteral("Web page: cannot listen on %1 port %2 (%3); no page is served.")
                      .arg(settings_.address.toString(), QString::number(settings_.port), listener->errorString());
        return false;
    }
    port_ = listener->serverPort();
    server_->bind(listener.release()); // the server takes it as its child
    return true;
}

QHttpServerResponse WebServer::guarded(const QHttpServerRequest &request, Need need, const Handler &handler)
{
    // Checked first, so an oversized body is refused before the session is looked up or anything
    // is parsed; 65536 bytes still pass.
    if (request.body().size() > WebListener::MaxBodyBytes)
        return WebRequest::Error(Status::PayloadTooLarge, QStringLiteral("The request is too large."));
    // Read even for Need::Origin, where it may be empty and the handler ignores it.
    const QString session = WebRequest::SessionCookie(request);
    const bool wantsSession = need == Need::Session || need == Need::SessionAndOrigin;
    // A missing session answers 401 before the origin is looked at, so a signed-out cross-site
    // request gets 401 rather than 403.
    if (wantsSession && !sessions_.IsValid(session))
        return WebRequest::Error(Status::Unauthorized, QStringLiteral("Please sign in."));
    const bool wantsOrigin = need == Need::Origin || need == Need::SessionAndOrigin;
    if (wantsOrigin && !WebRequest::SameOrigin(request, settings_.Secure()))
        return WebRequest::Error(Status::Forbidden, QStringLiteral("Changes come from the page itself only."));
    return handler(session);
}

QHttpServerResponse WebServer::later(const QString &session, AnswerSink action)
{
    // Ids count up from 1 for each server; the page matches the later answer to this id.
    const qint64 id = ++lastAction_;
    // Runs on a later turn of the event loop, and not at all if the server is destroyed first.
    QTimer::singleShot(0, this, [this, session, id, action = std::move(action)] {
        QStringList answers;
        action(answers);
        viewers_->Answer(session, id, answers);
    });
    return WebRequest::Json({{QStringLiteral("id"), id}}, Status::Accepted);
}

QHttpServerResponse WebServer::command(const QString &session, const QString &word, const QString &argument)
{
    // The lists are read at logon; a change before that would save over them.
    if (!modCommands::varUsers)
        return WebRequest::Error(Status::Conflict, QStringLiteral("The lists can be changed once the bot has logged on."));
    return later(session, [word, argument](QStringList &answers) {
        // Each text the operator command writes is gathered as one answer.
        modCommands::RunOperatorCommand(word, argument, [&answers](const QString &text) { answers << text; });
    });
}

void WebServer::answerMissing(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const bool api = request.url().path().startsWith(QLatin1String("/api/"));
    const bool signedIn = sessions_.IsValid(WebRequest::SessionCookie(request));
    // /api/nothing without a session answers 401 "Please sign in."; with one, 404; a path outside
    // /api/ is always 404.
    const Status status = api && !signedIn ? Status::Unauthorized : Status::NotFound;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                                       status == Status::NotFound ? QStringLiteral("Not found.")
                                                                                  : QStringLiteral("Please sign in.")}})
                                .toJson(QJsonDocument::Compact);
    // The responder writes raw, so the status, security headers, type and length are all put here
    // by hand.
    responder.writeStatusLine(status);
    for (const auto &[name, value] : WebRequest::SecurityHeaders())
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Type", "application/json");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

void WebServer::refuseLive(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    Status status = Status::Ok;
    if (!sessions_.IsValid(WebRequest::SessionCookie(request)))
        status = Status::Unauthorized;
    else if (!WebRequest::SameOrigin(request, settings_.Secure()))
        status = Status::Forbidden;
    else if (viewers_->Full())
        status = Status::ServiceUnavailable;
    // Left unanswered, the request is upgraded by Qt.
    if (status == Status::Ok)
        return;
    responder.write(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("No live feed.")}}),
                    {{"X-Content-Type-Options", "nosniff"}, {"Connection", "close"}}, status);
    // Closed once the refusal is written, so the connection is not kept for the upgrade.
    responder.socket()->disconnectFromHost();
}

void WebServer::takeWebSockets()
{
    // Drains every pending socket, since one signal may stand for several.
    while (server_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = server_->nextPendingWebSocketConnection();
        QString session;
        if (acceptable(*socket, session)) {
            viewers_->Add(std::move(socket), session);
            continue;
        }
        // The refused socket is let go and deletes itself once closed; close code 1008 tells the
        // browser why.
        QWebSocket *refused = socket.release();
        connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
        refused->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Please sign in."));
    }
}

// The same rules as a change: a session, and the page's own origin.
bool WebServer::acceptable(QWebSocket &socket, QString &session)
{
    const QNetworkRequest request = socket.request();
    const QByteArray host = request.rawHeader("Host");
    // Only /live may become a feed; the socket's Origin is compared with its own Host header under
    // the same rule as changes.
    if (socket.requestUrl().path() != QLatin1String("/live")
        || !WebRequest::SameOrigin(socket.origin().toLatin1(), host, settings_.Secure()))
        return false;
    session = WebRequest::SessionFromCookies(request.rawHeader("Cookie"));
    // The session is handed back so that the viewer can be ended with it at sign-out.
    return sessions_.IsValid(session);
}
