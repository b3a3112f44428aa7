#include "forms/PageActions.h"

#include "forms/frmBot.h"
#include "platform/SocketControl.h"

#include <QAction>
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

} // namespace PageActions
