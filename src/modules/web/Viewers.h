#pragma once
// The live viewers of the page: one WebSocket each, fed the chat log in
// batches, the user list and the bot's state. A viewer acknowledges what it
// has taken; one that falls too far behind has its lines dropped until it
// catches up, and is then told how many it missed. Nothing here ever waits
// for a viewer.
#include "modules/chatlog/ChatSinks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWebSocket;

class Viewers : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxViewers = 20;
    static constexpr int MaxKeptLines = 500;
    // Bytes sent to one viewer and not yet acknowledged.
    static constexpr qint64 MaxBacklog = 512 * 1024;
    static constexpr int BatchMs = 100;
    // A flood sends its batch early, so no batch grows past this many characters.
    static constexpr qint64 MaxBatchCharacters = 128 * 1024;
    static constexpr int UsersMs = 200;
    static constexpr int StateMs = 1000;
    // The close code of a viewer beyond MaxViewers, as an HTTP 503 in the
    // range WebSockets leave to applications.
    static constexpr int FullCloseCode = 4503;

    using Source = std::function<QJsonObject()>;

    // users and state give the current user list and state as messages.
    Viewers(Source users, Source state, QObject *parent = nullptr);
    ~Viewers() override;

    int Count() const { return int(viewers_.size()); }
    bool Full() const { return Count() >= MaxViewers; }
    // Takes the socket of a signed-in viewer; beyond MaxViewers it is closed.
    void Add(std::unique_ptr<QWebSocket> socket, const QString &session);
    // Closes every viewer of a session that ended.
    void EndSession(const QString &session);

    // One chat log line: its time and coloured runs. Made into the page's
    // form only when a viewer takes it.
    void Line(const QTime &time, const QList<ChatSinks::LineSink::Span> &spans);
    void UsersChanged();
    // Answers to an action of a session, to its viewers.
    void Answer(const QString &session, qint64 id, const QStringList &lines);

private:
    struct Viewer;
    struct KeptLine
    {
        QTime time;
        QList<ChatSinks::LineSink::Span> spans;
    };
    static QJsonArray lineJson(const KeptLine &line);
    void flushLines();
    void sendUsers();
    void sendState();
    void sendTo(Viewer &viewer, const QByteArray &message, int lines);
    void acknowledged(Viewer &viewer, const QString &message);
    void remove(QWebSocket *socket);
    void broadcast(const QJsonObject &message);

    Source users_;
    Source state_;
    std::vector<std::unique_ptr<Viewer>> viewers_;
    std::deque<KeptLine> kept_;
    QList<KeptLine> batch_;
    qint64 batchCharacters_ = 0;
    QTimer *batchTimer_;
    QTimer *usersTimer_;
    QTimer *stateTimer_;
    QJsonObject lastState_;
};
