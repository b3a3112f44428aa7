/*
 * Starts and stops the one web server the program runs, held in a function-local static that
 * Server and Stop also reach. Start first stops any running page, then reads the settings, loads
 * the token and listens. A missing Listen returns an empty problem quietly; every later failure is
 * written to chat in red and returned. Once listening, the server's viewers are hooked to chat and
 * to the channel list, and the page's address is written in blue.
 */
#include "modules/web/WebPage.h"

#include "modules/Battlenet2.h"
#include "modules/web/BotView.h"
#include "modules/web/WebToken.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/ListViewControl.h"

namespace WebPage {

namespace {

std::unique_ptr<WebServer> &running()
{
    static std::unique_ptr<WebServer> server;
    return server;
}

// Writes the problem in red and hands it back, so each failure in Start is a single return.
QString refuse(const QString &problem)
{
    Battlenet2::WriteChat(problem + QStringLiteral("\r\n"), platform::Red);
    return problem;
}

QString address(const WebConfig::Settings &settings, quint16 port)
{
    QString host = settings.address.toString();
    if (settings.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = u'[' + host + u']';
    return (settings.Secure() ? QStringLiteral("https://") : QStringLiteral("http://")) + host + u':'
           + QString::number(port) + u'/';
}

} // namespace

QString Start(Actions actions, const QList<QPixmap> &icons)
{
    Stop();
    WebConfig::Settings settings;
    QString problem;
    if (!WebConfig::Read(settings, problem))
        return problem.isEmpty() ? problem : refuse(problem);
    const QString token = WebToken::LoadOrCreate(problem);
    if (token.isEmpty())
        return refuse(problem);
    auto server = std::make_unique<WebServer>(settings, token, std::move(actions), icons);
    if (!server->Listen(problem))
        return refuse(problem);
    ChatSinks::Add(std::make_unique<BotView::Sink>(server->LiveViewers()));
    Viewers *viewers = &server->LiveViewers();
    // The watcher holds a raw pointer into the server; Stop clears it before the server is
    // destroyed.
    platform::MainWindow().ChannelUsers->SetWatcher([viewers] { viewers->UsersChanged(); });
    Battlenet2::WriteChat(QStringLiteral("Web page at %1 (sign in with the token in %2)\r\n")
                              .arg(address(settings, server->Port()), QLatin1String(WebToken::FileName)),
                          platform::Blue);
    // Kept only once listening has worked, so Server() stays null after any failure.
    running() = std::move(server);
    return QString();
}

WebServer *Server()
{
    return running().get();
}

void Stop()
{
    if (!running())
        return;
    if (platform::HasMainWindow())
        platform::MainWindow().ChannelUsers->SetWatcher({});
    // Destroying the server closes its listener and its viewers.
    running().reset();
}

} // namespace WebPage
