#include "modules/web/BotView.h"

#include "modules/Battlenet.h"
#include "modules/conversation/Uptime.h"
#include "modules/sending/SendQueue.h"
#include "modules/web/Viewers.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/ListViewControl.h"
#include "platform/SocketControl.h"

#include <QJsonArray>

namespace BotView {

namespace {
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

QString CssColor(quint32 bgr)
{
    return platform::ToQColor(bgr).name();
}

QJsonObject Users()
{
    const ListViewControl &users = *platform::MainWindow().ChannelUsers;
    QJsonArray list;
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
    if (!viewers_)
        return QString();
    QJsonArray runs;
    qint64 characters = 0;
    for (const Span &span : spans) {
        runs.append(QJsonArray{Printable(span.text), CssColor(span.color)});
        characters += span.text.size() + 16; // and the colour and quotes
    }
    viewers_->Line(QJsonArray{began.toString(QStringLiteral("HH:mm:ss")), runs}, characters);
    return QString();
}

} // namespace BotView
