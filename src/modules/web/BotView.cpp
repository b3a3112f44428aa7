/*
 * Gathers what the web page shows of the bot from the main window and from other modules: the user
 * list with its colours, the connection state, and every chat log line, which Sink passes on to
 * the viewers. CssColor and SecondClock keep small caches so that the per-line cost stays low
 * during a flood.
 */
#include "modules/web/BotView.h"

#include "modules/Battlenet.h"
#include "modules/conversation/Uptime.h"
#include "modules/sending/SendQueue.h"
#include "modules/web/Viewers.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/ListViewControl.h"
#include "platform/SocketControl.h"

#include <QHash>
#include <QJsonArray>

namespace BotView {

namespace {
// Connected with no name yet counts as not logged on; every socket state other than closed or
// connected reads as "Connecting".
QString connection(const BotWindow &window)
{
    switch (window.Winsock->State()) {
    case SocketControl::sckClosed:
        return QStringLiteral("Disconnected");
    case SocketControl::sckConnected:
        return window.strName.isEmpty() ? QStringLiteral("Connected") : QStringLiteral("Logged on");
    default:
        return QStringLiteral("Connecting");
    }
}
} // namespace

// A log uses a handful of colours, over and over.
QString CssColor(quint32 bgr)
{
    // The cache stops growing at 64 colours; any colour beyond those is converted again on each
    // call instead of being stored.
    static QHash<quint32, QString> names;
    auto found = names.constFind(bgr);
    if (found == names.constEnd() && names.size() < 64)
        found = names.insert(bgr, platform::ToQColor(bgr).name());
    return found != names.constEnd() ? *found : platform::ToQColor(bgr).name();
}

// Local time to the second, as the page shows it: asking the time zone for
// every line of a flood would cost more than the rest of the line.
QDateTime SecondClock()
{
    // second starts at -1, so the first call always reads the local time.
    static qint64 second = -1;
    static QDateTime local;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Every call within one wall-clock second returns the same QDateTime, which carries the
    // milliseconds of the first call in that second.
    if (now != second) {
        second = now;
        local = QDateTime::currentDateTime();
    }
    return local;
}

QJsonObject Users()
{
    const ListViewControl &users = *platform::MainWindow().ChannelUsers;
    QJsonArray list;
    // List items are numbered from 1 to Count inclusive.
    for (int index = 1; index <= users.Count(); ++index) {
        const ListItem item = users.Item(index);
        list.append(QJsonArray{item.Text(), item.SmallIcon(), CssColor(item.ForeColor())});
    }
    return {{QStringLiteral("channel"), Battlenet::strChannel}, {QStringLiteral("list"), list}};
}

QJsonObject State()
{
    const BotWindow &window = platform::MainWindow();
    return {{QStringLiteral("channel"), Battlenet::strChannel},
            {QStringLiteral("connection"), connection(window)},
            {QStringLiteral("name"), window.strName},
            {QStringLiteral("uptime"), Uptime::Text()},
            {QStringLiteral("waiting"), SendQueue::Pending()}};
}

Sink::Sink(Viewers &viewers, ChatSinks::Clock clock) : LineSink(std::move(clock)), viewers_(&viewers) {}

QString Sink::WriteLine(const QDateTime &began, const QList<Span> &spans)
{
    // viewers_ is a QPointer, so it becomes null once the Viewers object is destroyed, and lines
    // are then dropped here.
    if (viewers_)
        viewers_->Line(began.time(), spans);
    return QString();
}

} // namespace BotView
