#pragma once
// A client of the bot's web page for tests: HTTP requests with the session
// cookie and the page's own Origin, and live viewers over WebSockets.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QWebSocket>
#include <memory>

struct WebReply
{
    int status = 0; // 0: no answer (the connection was dropped)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const;
};

class WebClient
{
public:
    explicit WebClient(const QString &base); // "http://127.0.0.1:6181"
    // Plain requests; origin, when not null, is sent as the Origin header.
    WebReply get(const QString &path);
    WebReply post(const QString &path, const QJsonObject &body = {});
    WebReply request(const QByteArray &method, const QString &path, const QByteArray &body,
                     const QList<QPair<QByteArray, QByteArray>> &headers, int ms = 10000);
    bool signIn(const QString &token);
    QString base() const { return base_; }
    QByteArray cookie; // "vantaris_session=..."
    QSslConfiguration ssl;

private:
    QString base_;
    QNetworkAccessManager manager_;
};

// One live viewer: every message it is sent, acknowledged unless told not to.
class LiveViewer : public QObject
{
    Q_OBJECT
public:
    LiveViewer(WebClient &client, bool acknowledge = true);
    bool waitOpen();
    // Waits for a message of type t that passes test; returns it.
    QJsonObject waitFor(const QString &type, const std::function<bool(const QJsonObject &)> &test = {},
                        int ms = 5000);
    void acknowledgeAll();
    QList<QJsonObject> messages; // a test may clear them
    int received = 0;
    int closeCode = -1;
    QWebSocket socket;

private:
    bool acknowledge_;
};

// The texts of a "lines" or "hello" message's lines, each run as "text|#colour".
QStringList LineTexts(const QJsonObject &message);
