/*
 * A blocking HTTP client and a live-view WebSocket reader for tests of the web page. WebClient
 * sends each request through one QNetworkAccessManager, waits for the reply and copies its status,
 * body and headers into a WebReply. signIn keeps the session cookie, which later requests and
 * LiveViewer both send. LiveViewer collects each binary message as a JSON object and can answer
 * with acknowledgements.
 */
#include "WebClient.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

QByteArray WebReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // Header names are compared without regard to case. The first match wins, and an empty
        // array means there was none.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QJsonObject WebReply::json() const
{
    return QJsonDocument::fromJson(body).object();
}

WebClient::WebClient(const QString &base) : base_(base)
{
    // Each reply is owned by the unique_ptr in request, so the manager must not delete it as well.
    manager_.setAutoDeleteReplies(false);
}

WebReply WebClient::get(const QString &path)
{
    return request("GET", path, {}, {});
}

WebReply WebClient::post(const QString &path, const QJsonObject &body)
{
    // POSTs carry an Origin equal to the base URL, as a browser on the page itself would send.
    return request("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), {{"Origin", base_.toLatin1()}});
}

WebReply WebClient::request(const QByteArray &method, const QString &path, const QByteArray &body,
                            const QList<QPair<QByteArray, QByteArray>> &headers, int ms)
{
    QNetworkRequest request(QUrl(base_ + path));
    request.setSslConfiguration(ssl);
    // Requests are held to HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(manager_.sendCustomRequest(request, method, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that has already finished will not signal again, so it is not waited on. A timeout
    // returns a default WebReply with status 0.
    if (!reply->isFinished() && !finished.wait(ms))
        return {};
    WebReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    return result;
}

bool WebClient::signIn(const QString &token)
{
    const WebReply reply = post("/api/signin", {{"token", token}});
    // Keeps only the "name=value" part before the first ';'. A reply without Set-Cookie leaves
    // cookie empty.
    cookie = reply.header("Set-Cookie").split(';').first();
    return reply.status == 200;
}

LiveViewer::LiveViewer(WebClient &client, bool acknowledge) : acknowledge_(acknowledge)
{
    QString url = client.base() + "/live";
    url.replace(0, 4, "ws"); // http -> ws, https -> wss
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Cookie", client.cookie);
    request.setRawHeader("Origin", client.base().toLatin1());
    socket.setSslConfiguration(client.ssl);
    connect(&socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
        messages << QJsonDocument::fromJson(bytes).object();
        ++received;
        if (acknowledge_)
            acknowledgeAll();
    });
    connect(&socket, &QWebSocket::disconnected, this, [this] { closeCode = socket.closeCode(); });
    socket.open(request);
}

bool LiveViewer::waitOpen()
{
    // The socket counts as open once the first message arrives. A close, meaning closeCode is no
    // longer below zero, fails the wait.
    return QTest::qWaitFor([this] { return received > 0 || closeCode >= 0; }, 5000) && closeCode < 0;
}

void LiveViewer::acknowledgeAll()
{
    // Acknowledges with the count of all messages received so far, for example "ack 3" after the
    // third.
    socket.sendTextMessage(QStringLiteral("ack %1").arg(received));
}

QJsonObject LiveViewer::waitFor(const QString &type, const std::function<bool(const QJsonObject &)> &test, int ms)
{
    QJsonObject found;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QJsonObject &message : messages) {
                // Returns the first match in arrival order, including messages that came before
                // the call. A null test matches any message of the type.
                if (message.value("t").toString() == type && (!test || test(message))) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        ms);
    return arrived ? found : QJsonObject();
}

QStringList LineTexts(const QJsonObject &message)
{
    QStringList texts;
    for (const QJsonValue &line : message.value("lines").toArray()) {
        QStringList runs;
        for (const QJsonValue &run : line.toArray().at(1).toArray())
            runs << run.toArray().at(0).toString() + "|" + run.toArray().at(1).toString();
        texts << runs.join("");
    }
    return texts;
}
