/*
 * Keeps the last 500 chat lines and the open viewer sockets. Line stores each line and, while
 * anyone watches, adds it to a batch that is sent when a 100 ms timer fires, or at once past a
 * size limit. User-list changes are gathered by a 200 ms timer, and the state is polled every
 * second and broadcast only when it has changed. Every send goes through sendTo, which counts each
 * viewer's unacknowledged bytes and cuts off a viewer whose backlog would grow too large;
 * acknowledged pays the backlog down and, once it is clear, sends the dropped count with a fresh
 * user list and state.
 */
#include "modules/web/Viewers.h"

#include "modules/web/BotView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>

namespace {
// A viewer says no more than its acknowledgements.
constexpr qint64 MaxIncomingMessage = 256;

// Encoded once for every viewer, and sent as the bytes it is: the page
// reads binary messages as UTF-8 text.
QByteArray text(const QJsonObject &message)
{
    // Compact form keeps the messages small.
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
} // namespace

// One viewer: sent numbers its messages from 1, unacked pairs each unacknowledged message's number
// with its size, backlog is the sum of those sizes, and cut is true while its messages are being
// dropped.
struct Viewers::Viewer
{
    std::unique_ptr<QWebSocket> socket;
    QString session;
    qint64 sent = 0;                    // messages sent
    std::deque<std::pair<qint64, qint64>> unacked; // message number, bytes
    qint64 backlog = 0;
    qint64 dropped = 0;                 // lines dropped since the cut
    bool cut = false;
};

Viewers::Viewers(Source users, Source state, QObject *parent)
    : QObject(parent), users_(std::move(users)), state_(std::move(state)), batchTimer_(new QTimer(this)),
      usersTimer_(new QTimer(this)), stateTimer_(new QTimer(this))
{
    batchTimer_->setSingleShot(true);
    batchTimer_->setInterval(BatchMs);
    connect(batchTimer_, &QTimer::timeout, this, &Viewers::flushLines);
    usersTimer_->setSingleShot(true);
    usersTimer_->setInterval(UsersMs);
    connect(usersTimer_, &QTimer::timeout, this, &Viewers::sendUsers);
    stateTimer_->setInterval(StateMs);
    connect(stateTimer_, &QTimer::timeout, this, &Viewers::sendState);
}

Viewers::~Viewers() = default;

void Viewers::Add(std::unique_ptr<QWebSocket> socket, const QString &session)
{
    // The refused socket is handed to deleteLater on its disconnect, so it lives until the close
    // handshake ends.
    if (Full()) {
        QWebSocket *refused = socket.release();
        connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
        refused->close(QWebSocketProtocol::CloseCode(FullCloseCode), QStringLiteral("Too many viewers"));
        return;
    }
    auto viewer = std::make_unique<Viewer>();
    viewer->socket = std::move(socket);
    viewer->session = session;
    QWebSocket *ws = viewer->socket.get();
    ws->setMaxAllowedIncomingMessageSize(MaxIncomingMessage);
    ws->setMaxAllowedIncomingFrameSize(MaxIncomingMessage);
    // The lambda keeps a reference to the heap-allocated Viewer, which stays put when the vector
    // grows; remove disconnects the socket before the Viewer is freed.
    Viewer &added = *viewer;
    connect(ws, &QWebSocket::textMessageReceived, this,
            [this, &added](const QString &message) { acknowledged(added, message); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { remove(ws); });
    viewers_.push_back(std::move(viewer));
    QJsonArray lines;
    for (const KeptLine &line : kept_)
        lines.append(lineJson(line));
    lastState_ = state_();
    // Hello carries every kept line, the full user list and the state, so a new viewer does not
    // wait for the timers. As the viewer's first message, it is sent even when it is larger than
    // MaxBacklog.
    sendTo(added, text({{QStringLiteral("t"), QStringLiteral("hello")},
                        {QStringLiteral("lines"), lines},
                        {QStringLiteral("users"), users_()},
                        {QStringLiteral("state"), lastState_}}),
           0);
    // Starts the state polling again if it had stopped; sendState stops it once no viewer is left.
    stateTimer_->start();
}

void Viewers::EndSession(const QString &session)
{
    for (const auto &viewer : viewers_) {
        if (viewer->session == session)
            viewer->socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Signed out"));
    }
}

void Viewers::Line(const QTime &time, const QList<ChatSinks::LineSink::Span> &spans)
{
    kept_.push_back({time, spans});
    if (kept_.size() > size_t(MaxKeptLines))
        kept_.pop_front();
    // With no viewers, lines are only kept, ready for the next hello.
    if (viewers_.empty())
        return;
    batch_.append(kept_.back());
    for (const ChatSinks::LineSink::Span &span : spans)
        batchCharacters_ += span.text.size() + 16; // and the colour and quotes
    if (batchCharacters_ > MaxBatchCharacters)
        flushLines();
    else if (!batchTimer_->isActive())
        batchTimer_->start();
}

void Viewers::flushLines()
{
    // The timer can fire after an early flush has already emptied the batch.
    if (batch_.isEmpty())
        return;
    const int lines = int(batch_.size());
    QJsonArray shown;
    for (const KeptLine &line : std::as_const(batch_))
        shown.append(lineJson(line));
    const QByteArray message = text({{QStringLiteral("t"), QStringLiteral("lines")}, {QStringLiteral("lines"), shown}});
    batch_.clear();
    batchCharacters_ = 0;
    // An early flush leaves the timer running; stopping it here means the next line starts a fresh
    // 100 ms wait.
    batchTimer_->stop();
    for (const auto &viewer : viewers_)
        sendTo(*viewer, message, lines);
}

// [time, [[text, colour], ...]]
QJsonArray Viewers::lineJson(const KeptLine &line)
{
    QJsonArray runs;
    for (const ChatSinks::LineSink::Span &span : line.spans)
        runs.append(QJsonArray{ChatSinks::LineSink::Printable(span.text), BotView::CssColor(span.color)});
    return QJsonArray{line.time.toString(Qt::ISODate), runs};
}

void Viewers::UsersChanged()
{
    // The single-shot timer is not restarted while it runs, so a burst of changes gives one users
    // message 200 ms after the first change.
    if (!viewers_.empty() && !usersTimer_->isActive())
        usersTimer_->start();
}

void Viewers::sendUsers()
{
    broadcast({{QStringLiteral("t"), QStringLiteral("users")}, {QStringLiteral("users"), users_()}});
}

void Viewers::sendState()
{
    if (viewers_.empty()) {
        stateTimer_->stop();
        return;
    }
    const QJsonObject state = state_();
    // Unchanged state sends nothing, so an idle bot costs its viewers one state read a second and
    // no traffic.
    if (state == lastState_)
        return;
    lastState_ = state;
    broadcast({{QStringLiteral("t"), QStringLiteral("state")}, {QStringLiteral("state"), state}});
}

void Viewers::Answer(const QString &session, qint64 id, const QStringList &lines)
{
    const QByteArray message = text({{QStringLiteral("t"), QStringLiteral("answer")},
                                  {QStringLiteral("id"), id},
                                  {QStringLiteral("lines"), QJsonArray::fromStringList(lines)}});
    for (const auto &viewer : viewers_) {
        if (viewer->session == session)
            sendTo(*viewer, message, 0);
    }
}

void Viewers::broadcast(const QJsonObject &message)
{
    const QByteArray encoded = text(message);
    for (const auto &viewer : viewers_)
        sendTo(*viewer, encoded, 0);
}

// Beyond the backlog every message is dropped, lines counted: the viewer
// gets the news again once it has caught up.
void Viewers::sendTo(Viewer &viewer, const QByteArray &message, int lines)
{
    const qint64 bytes = message.size();
    // With a backlog of 500 KiB, a 20 KiB message would make 520 KiB, which is over 512 KiB, so
    // the viewer is cut. The backlog > 0 test lets a single oversized message through to a viewer
    // with nothing outstanding. Once a viewer is cut, every message is dropped, answers and state
    // included, but only lines are counted.
    if (!viewer.cut && viewer.backlog + bytes > MaxBacklog && viewer.backlog > 0)
        viewer.cut = true;
    if (viewer.cut) {
        viewer.dropped += lines;
        return;
    }
    viewer.socket->sendBinaryMessage(message);
    viewer.unacked.emplace_back(++viewer.sent, bytes);
    viewer.backlog += bytes;
}

// "ack N": every message up to the Nth has been taken.
void Viewers::acknowledged(Viewer &viewer, const QString &message)
{
    bool ok = false;
    // Any text other than "ack" followed by a number is ignored.
    const qint64 upTo = message.startsWith(QLatin1String("ack ")) ? message.mid(4).toLongLong(&ok) : 0;
    if (!ok)
        return;
    // An ack beyond the last sent number simply clears everything outstanding.
    while (!viewer.unacked.empty() && viewer.unacked.front().first <= upTo) {
        viewer.backlog -= viewer.unacked.front().second;
        viewer.unacked.pop_front();
    }
    // A cut viewer recovers only once every message sent to it has been acknowledged.
    if (!viewer.cut || viewer.backlog > 0)
        return;
    // cut is cleared first so that these three messages get through; the user list and state are
    // sent again because updates were dropped while the viewer was cut.
    viewer.cut = false;
    const qint64 dropped = viewer.dropped;
    viewer.dropped = 0;
    sendTo(viewer, text({{QStringLiteral("t"), QStringLiteral("cut")}, {QStringLiteral("dropped"), dropped}}), 0);
    sendTo(viewer, text({{QStringLiteral("t"), QStringLiteral("users")}, {QStringLiteral("users"), users_()}}), 0);
    sendTo(viewer, text({{QStringLiteral("t"), QStringLiteral("state")}, {QStringLiteral("state"), state_()}}), 0);
}

void Viewers::remove(QWebSocket *socket)
{
    const auto found = std::find_if(viewers_.begin(), viewers_.end(),
                                    [socket](const auto &viewer) { return viewer->socket.get() == socket; });
    if (found == viewers_.end())
        return;
    // Disconnecting before the erase keeps any queued signal from reaching the freed Viewer;
    // deleteLater is needed because this runs inside the socket's own disconnected signal.
    disconnect(socket, nullptr, this, nullptr);
    (*found)->socket.release()->deleteLater();
    viewers_.erase(found);
}
