#pragma once
// The main window: layout, menus, timers and every event handler of the bot.
// Handlers live in files by subject: frmBot.cpp (window), frmBotConnection.cpp
// (menus Connections and File, the socket's events, the reconnect timer),
// frmBotInput.cpp (Send, the user list click, the anti-idle timer),
// frmBotSetup.cpp (the Setup menu) and frmBotAttention.cpp (being told).
#include "platform/BotWindow.h"
#include "platform/ChatView.h"
#include "platform/ListViewControl.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;

class frmBot : public QMainWindow, public BotWindow
{
    Q_OBJECT
public:
    explicit frmBot(QWidget *parent = nullptr);
    ~frmBot() override;

    QString Caption() const override;
    void SetCaption(const QString &caption) override;
    QString ChannelNameCaption() const override;
    void SetChannelNameCaption(const QString &caption) override;
    bool IsActive() const override;
    void AskForAttention(const QString &title, const QString &text) override;

    // Controls, public as the modules and tests reach them.
    QLabel *Image1 = nullptr;
    QLabel *ChannelName = nullptr;
    ChatView *txtChannelBox = nullptr;         // the widget behind txtChannel
    QTreeWidget *ChannelUsersView = nullptr; // the widget behind ChannelUsers
    QLineEdit *txtSend = nullptr;
    QPushButton *cmdSend = nullptr;
    QTimer *tmrRecon = nullptr;
    QTimer *AntiIdle = nullptr;
    ImageList ChatIcons;

    QMenu *mnuBot = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuConnections = nullptr;
    QAction *mnuConnect = nullptr;
    QAction *mnuDisc = nullptr;
    QAction *mnuRecon = nullptr;
    QMenu *mnuFiles = nullptr;
    QAction *mnuConfig = nullptr;
    QAction *mnuDatabase = nullptr;
    QMenu *mnuWindow = nullptr;
    QAction *mnuClear = nullptr;

    // Window
    void Form_Load();
    void Form_Unload();
    void mnuClear_Click();

    // Connection
    void mnuConnect_Click();
    void mnuDisc_Click();
    void mnuRecon_Click();
    void mnuExit_Click();
    void tmrRecon_Timer();
    void Winsock_Connect();
    void Winsock_DataArrival(qint32 bytesTotal);
    void Winsock_Close();
    void Winsock_Error(int number, const QString &description);
    void Winsock_StateChanged();

    // Operator input
    void cmdSend_Click();
    // What cmdSend_Click does with the box's text, for lines that come from
    // elsewhere (standard input); false, and nothing sent, when not connected.
    bool SendTyped(const QString &text);
    void ChannelUsers_Click();
    void AntiIdle_Timer();

    // Setup
    void mnuConfig_Click();
    void mnuDatabase_Click();

signals:
    // After the window asked the desktop for the operator's attention.
    void AttentionAsked(const QString &title, const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void setUpUserList();
    void connectEvents();
    void watchConnection();

    std::unique_ptr<SocketControl> socket_;
    std::unique_ptr<ListViewControl> users_;
    std::unique_ptr<RichTextBox> log_;
    QString channelName_; // whole; the label may show it cut
    QString caption_;     // as the modules set it, without the profile
    QSystemTrayIcon *tray_ = nullptr; // made at the first note
};
