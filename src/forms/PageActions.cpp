#include "forms/PageActions.h"

#include "forms/StatsCharts.h"
#include "forms/frmBot.h"
#include "modules/Battlenet.h"
#include "modules/stats/Stats.h"
#include "modules/web/WebStats.h"
#include "platform/SocketControl.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

namespace PageActions {

namespace {
// Through the box and its Send, so the page's line is sent, paced and echoed
// as a typed one; what the operator had half typed in the window stays.
void sendAsTyped(frmBot &window, const QString &line)
{
    const QString typed = window.txtSend->text();
    window.txtSend->setText(line);
    window.cmdSend_Click();
    window.txtSend->setText(typed);
}

QStringList channelsWithStatistics()
{
    const QSqlDatabase db = Stats::Database();
    QStringList channels = db.isOpen() ? StatsQueries::Channels(db) : QStringList();
    // The bot's own channel first, as the window chooses it.
    if (channels.removeOne(Battlenet::strChannel))
        channels.prepend(Battlenet::strChannel);
    return channels;
}
} // namespace

// A menu item that is greyed out does nothing, from the page as in the window.
WebPage::Actions For(frmBot &window)
{
    WebPage::Actions actions;
    actions.connected = [&window] { return window.Winsock->State() == SocketControl::sckConnected; };
    actions.send = [&window](const QString &line) { sendAsTyped(window, line); };
    actions.connect = [&window] { window.mnuConnect->trigger(); };
    actions.disconnect = [&window] { window.mnuDisc->trigger(); };
    actions.reconnect = [&window] { window.mnuRecon->trigger(); };
    return actions;
}

Viewers::Source Statistics()
{
    return [] {
        // As the window does: what is counted so far is in the charts.
        Stats::Flush();
        QJsonArray charts;
        for (const StatsCharts::Kind kind : StatsCharts::Kinds)
            charts.append(QJsonObject{{QStringLiteral("key"), WebStats::Key(kind)},
                                      {QStringLiteral("title"), StatsCharts::Title(kind)}});
        return QJsonObject{{QStringLiteral("channels"), QJsonArray::fromStringList(channelsWithStatistics())},
                           {QStringLiteral("charts"), charts}};
    };
}

QString StartPage(frmBot &window)
{
    const QString problem = WebPage::Start(For(window), window.ChatIcons.images);
    if (WebServer *server = WebPage::Server())
        server->SetStatistics(Statistics());
    return problem;
}

} // namespace PageActions
