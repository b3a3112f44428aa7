#pragma once
// The web page: a keeper watches and steers the bot from a browser. Started
// once at program start; without [Web] Listen in Config.ini nothing listens.
#include "modules/web/WebServer.h"

namespace WebPage {

using Actions = WebServer::Actions;

// Starts the page when [Web] Listen is set. A setting it cannot use is told
// in red and given back; nothing is served then.
QString Start(Actions actions, const QList<QPixmap> &icons);
// The running page's server; none when no page is served.
WebServer *Server();
void Stop();

} // namespace WebPage
