#include "forms/frmBot.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {
// Back from the taskbar as it was, maximized or not, and in front.
void bringBack(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
} // namespace

// The operator counts as here while working in this window or one it owns
// (the editor, its messages).
bool frmBot::IsActive() const
{
    for (const QWidget *window = QApplication::activeWindow(); window; window = window->parentWidget()) {
        if (window == this)
            return true;
    }
    return false;
}

void frmBot::AskForAttention(const QString &title, const QString &text)
{
    // Flashes the taskbar entry until the operator comes to the window.
    QApplication::alert(this);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!tray_) {
            tray_ = new QSystemTrayIcon(windowIcon(), this);
            // A click on the note or the icon brings the window back.
            connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { bringBack(this); });
            connect(tray_, &QSystemTrayIcon::activated, this, [this] { bringBack(this); });
        }
        tray_->setToolTip(windowTitle());
        tray_->show();
        tray_->showMessage(title, text, QSystemTrayIcon::Information);
    }
    emit AttentionAsked(title, text);
}
