#pragma once
// The page's server: Qt's HTTP server with its WebSockets on the bot's own
// event loop. It serves the page's files and icons, signs keepers in and
// out, answers the API and feeds the live viewers. Actions never run inside
// a request: they run on the next turn of the event loop, so a command that
// lets events run cannot pull a request out from under its answer.
#include "modules/web/Sessions.h"
#include "modules/web/Viewers.h"
#include "modules/web/WebConfig.h"

#include <QHttpServer>
#include <QObject>
#include <QPixmap>
#include <functional>
#include <memory>

class WebServer : public QObject
{
    Q_OBJECT
public:
    // What the window does for its operator, done for the page.
    struct Actions
    {
        std::function<bool()> connected;
        std::function<void(const QString &)> send; // as if typed into the input box
        std::function<void()> connect;
        std::function<void()> disconnect;
        std::function<void()> reconnect;
    };
    using AnswerSink = std::function<void(QStringList &answers)>;

    WebServer(const WebConfig::Settings &settings, const QString &token, Actions actions,
              const QList<QPixmap> &icons, QObject *parent = nullptr);
    ~WebServer() override;

    bool Listen(QString &problem);
    quint16 Port() const { return port_; }
    Viewers &LiveViewers() { return *viewers_; }
    // The Statistics tab's channels and chart titles; without a source, or
    // with [Options] Stats=0, the page leaves the tab out.
    void SetStatistics(Viewers::Source source) { statistics_ = std::move(source); }

private:
    enum class Need { Nothing, Origin, Session, SessionAndOrigin };
    using Handler = std::function<QHttpServerResponse(const QString &session)>;

    void routePage();
    void routeSignIn();
    void routeReads();
    void routeActions();
    void routeLists();
    void routeStatistics();
    bool statisticsKept() const;
    void answerMissing(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    QHttpServerResponse guarded(const QHttpServerRequest &request, Need need, const Handler &handler);
    QHttpServerResponse later(const QString &session, AnswerSink action);
    QHttpServerResponse command(const QString &session, const QString &word, const QString &argument);
    void refuseLive(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void takeWebSockets();
    bool acceptable(QWebSocket &socket, QString &session);

    WebConfig::Settings settings_;
    Actions actions_;
    QList<QByteArray> icons_; // PNG, from 1
    Sessions sessions_;
    std::unique_ptr<QHttpServer> server_;
    Viewers *viewers_;
    Viewers::Source statistics_;
    quint16 port_ = 0;
    qint64 lastAction_ = 0;
};
