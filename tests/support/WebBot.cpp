/*
 * Starts the bot's web page over a KeptChannel whose config gains a [Web] section, and stops the
 * page on destruction.
 */
#include "WebBot.h"

#include "forms/PageActions.h"
#include "modules/web/WebPage.h"

WebBot::WebBot(const Files &files, const QByteArray &web) : channel(files, "[Web]\r\n" + web)
{
    problem = PageActions::StartPage(*channel.f.bot);
}

WebBot::~WebBot()
{
    WebPage::Stop();
}

QString WebBot::token() const
{
    // The sign-in token the bot leaves in WebToken.txt, with surrounding whitespace trimmed.
    return QString::fromLatin1(channel.f.readFile("WebToken.txt")).trimmed();
}
