#pragma once
// What the page shows of the bot, read from the same places the window shows:
// the chat log's lines (a chat-log sink), the user list and the bot's state.
#include "modules/chatlog/ChatSinks.h"

#include <QJsonObject>
#include <QPointer>

class Viewers;

namespace BotView {

// {"channel", "list": [[name, icon, "#rrggbb"], ...]}
QJsonObject Users();
// {"channel", "connection", "name", "uptime", "waiting"}
QJsonObject State();
// "#rrggbb" of a 0x00BBGGRR colour.
QString CssColor(quint32 bgr);
QDateTime SecondClock();

// Hands every line of the chat log to the viewers.
class Sink : public ChatSinks::LineSink
{
public:
    explicit Sink(Viewers &viewers, ChatSinks::Clock clock = SecondClock);

protected:
    QString WriteLine(const QDateTime &began, const QList<Span> &spans) override;

private:
    QPointer<Viewers> viewers_; // lines go nowhere once the page has stopped
};

} // namespace BotView
