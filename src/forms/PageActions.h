#pragma once
// What the web page does to the bot, done the way the window's operator does
// it: the input box and its Send, and the Connections menu; and what the
// Statistics window shows, for the page's Statistics tab.
#include "modules/web/WebPage.h"

class frmBot;

namespace PageActions {

WebPage::Actions For(frmBot &window);
// The channels with statistics (the bot's own first) and the charts' titles.
Viewers::Source Statistics();
// Starts the page (WebPage::Start) with these actions and the statistics.
QString StartPage(frmBot &window);

} // namespace PageActions
