#pragma once
// What the web page does to the bot, done the way the window's operator does
// it: the input box and its Send, and the Connections menu.
#include "modules/web/WebPage.h"

class frmBot;

namespace PageActions {

WebPage::Actions For(frmBot &window);

} // namespace PageActions
