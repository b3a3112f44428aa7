#pragma once
// What the modules reach of the one main window: its controls, its caption,
// the channel label, the logged-on name and the operator's attention. The
// window registers itself.
#include <QString>

class SocketControl;
class ListViewControl;
class RichTextBox;

class BotWindow
{
public:
    BotWindow();
    virtual ~BotWindow();
    BotWindow(const BotWindow &) = delete;
    BotWindow &operator=(const BotWindow &) = delete;

    SocketControl *Winsock = nullptr;
    ListViewControl *ChannelUsers = nullptr;
    RichTextBox *txtChannel = nullptr;
    QString strName; // the account name the server confirmed; empty until then

    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString &caption) = 0;
    virtual QString ChannelNameCaption() const = 0;
    virtual void SetChannelNameCaption(const QString &caption) = 0;

    // Whether the window is the one the operator is working in.
    virtual bool IsActive() const = 0;
    // Draws the operator's eye to the window: its taskbar entry flashes and,
    // where the desktop has a tray, a note shows title and text.
    virtual void AskForAttention(const QString &title, const QString &text) = 0;
};

namespace platform {
// The main window of this run; only valid while one exists.
BotWindow &MainWindow();
bool HasMainWindow();
} // namespace platform
