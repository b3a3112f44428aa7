/*
 * Builds the main window in code and wires it to its handlers. The constructor lays out the
 * controls at twip positions through AnchoredLayout, adds the menus and styles the user list. It
 * then connects every menu action, timer, button and socket signal to handlers kept across the
 * frmBot*.cpp files, and finally runs Form_Load. The socket, user list and chat log wrappers are
 * owned by unique_ptr members; Winsock, ChannelUsers and txtChannel are raw pointers into them for
 * the modules to use. Caption and channel name keep the text as set, while the title bar and the
 * label show a changed form of it.
 */
#include "forms/frmBot.h"

#include "art/Art.h"
#include "forms/AnchoredLayout.h"
#include "forms/ListBackground.h"
#include "forms/StatsCharts.h"
#include "modules/Battlenet2.h"
#include "modules/chatlog/ScrollBack.h"
#include "platform/CaretRest.h"
#include "platform/Colors.h"
#include "platform/Profile.h"
#include "platform/RichTextBox.h"
#include "platform/ShownName.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <limits>

using namespace platform;

namespace {
// Set through SetCaption like any later caption, so the profile name is added to it too.
const QString StartCaption = QStringLiteral(".: - VaNTaRiS`CHaT v1.00 - :.  .: - By QoRRiN - :.");

// Layout positions are kept in twips, as the window was drawn; 15 make a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Integer division truncates: twips(8520, 1440, 2655, 300) gives QRect(568, 96, 177, 20), and
    // a top of -360 becomes -24.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QColor systemColor(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(role);
}
} // namespace

frmBot::frmBot(QWidget *parent) : QMainWindow(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    SetCaption(StartCaption);
    setWindowIcon(Art::WindowIcon());
    // The order matters: setUpUserList needs ChannelUsers from buildControls, connectEvents needs
    // the widgets, actions and Winsock to exist, and Form_Load touches mnuRecon and AntiIdle.
    buildControls();
    buildMenus();
    setUpUserList();
    connectEvents();
    StatsCharts::ProvidePictures();
    platform::RestCaretWhenIdle();
    Form_Load();
}

frmBot::~frmBot() = default;

void frmBot::buildControls()
{
    auto *client = new QWidget(this);
    // Drawn at 755 x 503, its smallest size; extra room goes to the chat log
    // and the user list, the input line and Send staying at the bottom.
    auto *layout = new AnchoredLayout(client, QSize(755, 503));
    client->setAutoFillBackground(true);
    QPalette back = client->palette();
    // The window's background is the system's window-text colour.
    back.setColor(QPalette::Window, systemColor(QPalette::WindowText));
    client->setPalette(back);
    setCentralWidget(client);

    Image1 = new QLabel(client);
    Image1->setPixmap(Art::Banner());
    // With a top of -24 pixels, the banner's first rows lie above the client area and are cut off.
    layout->Add(Image1, twips(0, -360, 9015, 2310), AnchorLeft | AnchorTop);
    // A picture lies beneath the other controls; the log covers its bottom.
    Image1->lower();

    ChannelName = new QLabel(client);
    layout->Add(ChannelName, twips(8520, 1440, 2655, 300), AnchorTop | AnchorRight);
    ChannelName->setAutoFillBackground(true);
    QPalette label = ChannelName->palette();
    label.setColor(QPalette::Window, systemColor(QPalette::ButtonText));
    label.setColor(QPalette::WindowText, systemColor(QPalette::HighlightedText));
    ChannelName->setPalette(label);
    ChannelName->setAlignment(Qt::AlignCenter);
    // The channel's name comes from the server: never markup.
    ChannelName->setTextFormat(Qt::PlainText);
    ChannelName->setFocusPolicy(Qt::NoFocus);

    txtChannelBox = new ChatView(client);
    layout->Add(txtChannelBox, twips(120, 1440, 8295, 5415), AnchorAll);
    txtChannelBox->setStyleSheet(QStringLiteral("ChatView { background-color: black; color: white; border: 1px solid #3a2a55; }"));

    ChannelUsersView = new QTreeWidget(client);
    layout->Add(ChannelUsersView, twips(8520, 1800, 2655, 5055), AnchorTop | AnchorRight | AnchorBottom);

    txtSend = new QLineEdit(client);
    layout->Add(txtSend, twips(120, 6960, 10095, 320), AnchorLeft | AnchorRight | AnchorBottom);
    // No limit of its own: the line goes out whole, however long.
    txtSend->setMaxLength(std::numeric_limits<int>::max());
    txtSend->setStyleSheet(QStringLiteral("QLineEdit { background-color: #000000; color: #ffffff; border: 1px solid #3a2a55; }"));

    cmdSend = new QPushButton(QStringLiteral("Send"), client);
    layout->Add(cmdSend, twips(10320, 6960, 855, 320), AnchorRight | AnchorBottom);
    cmdSend->setDefault(true);

    // Tab runs from the input line to Send, then to the user list and the chat log.
    setTabOrder(txtSend, cmdSend);
    setTabOrder(cmdSend, ChannelUsersView);
    setTabOrder(ChannelUsersView, txtChannelBox);

    // The watchdog's starting pace: mnuConnect_Click starts it, and tmrRecon_Timer then resets the
    // interval from WatchdogPace. AntiIdle ticks once a second for Conversation and Keeper.
    tmrRecon = new QTimer(this);
    tmrRecon->setInterval(150);
    AntiIdle = new QTimer(this);
    AntiIdle->setInterval(1000);

    // The window owns the wrappers; the raw aliases point into them and are valid only as long as
    // the window exists.
    socket_ = std::make_unique<SocketControl>();
    users_ = std::make_unique<ListViewControl>(ChannelUsersView);
    log_ = std::make_unique<RichTextBox>(txtChannelBox);
    Winsock = socket_.get();
    ChannelUsers = users_.get();
    txtChannel = log_.get();
    // Config.ini may name another limit; it is read at Connect.
    txtChannel->SetMaxLines(ScrollBack::DefaultScrollBack);

    txtSend->setFocus();
}

void frmBot::buildMenus()
{
    mnuBot = menuBar()->addMenu(QStringLiteral("&File"));
    mnuExit = mnuBot->addAction(QStringLiteral("E&xit"));
    mnuConnections = menuBar()->addMenu(QStringLiteral("&Connections"));
    mnuConnect = mnuConnections->addAction(QStringLiteral("&Connect"));
    mnuDisc = mnuConnections->addAction(QStringLiteral("&Disconnect"));
    mnuRecon = mnuConnections->addAction(QStringLiteral("&Reconnect"));
    mnuChannel = menuBar()->addMenu(QStringLiteral("C&hannel"));
    mnuStats = mnuChannel->addAction(QStringLiteral("&Statistics"));
    mnuFiles = menuBar()->addMenu(QStringLiteral("&Setup"));
    mnuConfig = mnuFiles->addAction(QStringLiteral("&Bot Setup"));
    mnuDatabase = mnuFiles->addAction(QStringLiteral("&Database"));
    mnuWindow = menuBar()->addMenu(QStringLiteral("&Window"));
    mnuClear = mnuWindow->addAction(QStringLiteral("&Clear Text"));
}

void frmBot::setUpUserList()
{
    // Cleared first so that a second call does not add the icons twice.
    ChatIcons.images.clear();
    // The loop variable is a copy, so masking, which makes every pixel of that colour transparent,
    // leaves Art's own pixmaps unchanged.
    for (QPixmap image : Art::ChatIcons()) {
        image.setMask(image.createMaskFromColor(platform::ToQColor(0xC0C0C0)));
        ChatIcons.images.append(image);
    }
    // The list keeps the address of ChatIcons, a member of the window, so the icons live exactly
    // as long as the window.
    ChannelUsers->SetSmallIcons(&ChatIcons);

    QTreeWidget *view = ChannelUsersView;
    view->setColumnCount(1);
    view->setHeaderLabels({QString()});
    view->setRootIsDecorated(false);
    view->setSortingEnabled(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wider than tall, to fit the shape of the chat icons.
    view->setIconSize(QSize(28, 14));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    view->setFont(font);
    ListBackground::Keep(view);
    QPalette colors = view->palette();
    colors.setColor(QPalette::Text, platform::ToQColor(platform::White));
    colors.setColor(QPalette::Window, platform::ToQColor(platform::Black));
    view->setPalette(colors);
    view->header()->setStretchLastSection(true);
    view->header()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: #1c1030; color: white; border: 1px solid #3a2a55; }"));
    view->setStyleSheet(QStringLiteral("QTreeWidget { border: 1px solid #3a2a55; }"));
}

void frmBot::connectEvents()
{
    connect(mnuExit, &QAction::triggered, this, &frmBot::mnuExit_Click);
    connect(mnuConnect, &QAction::triggered, this, &frmBot::mnuConnect_Click);
    connect(mnuDisc, &QAction::triggered, this, &frmBot::mnuDisc_Click);
    connect(mnuRecon, &QAction::triggered, this, &frmBot::mnuRecon_Click);
    connect(mnuConfig, &QAction::triggered, this, &frmBot::mnuConfig_Click);
    connect(mnuDatabase, &QAction::triggered, this, &frmBot::mnuDatabase_Click);
    connect(mnuClear, &QAction::triggered, this, &frmBot::mnuClear_Click);
    connect(mnuStats, &QAction::triggered, this, &frmBot::mnuStats_Click);
    connect(tmrRecon, &QTimer::timeout, this, &frmBot::tmrRecon_Timer);
    connect(AntiIdle, &QTimer::timeout, this, &frmBot::AntiIdle_Timer);
    connect(cmdSend, &QPushButton::clicked, this, &frmBot::cmdSend_Click);
    // The Send button is the default button: Enter in the input line presses it.
    connect(txtSend, &QLineEdit::returnPressed, cmdSend, &QPushButton::click);
    connect(ChannelUsersView, &QTreeWidget::itemClicked, this, &frmBot::ChannelUsers_Click);
    connect(Winsock, &SocketControl::Connected, this, &frmBot::Winsock_Connect);
    connect(Winsock, &SocketControl::DataArrival, this, &frmBot::Winsock_DataArrival);
    connect(Winsock, &SocketControl::Closed, this, &frmBot::Winsock_Close);
    connect(Winsock, &SocketControl::Error, this, &frmBot::Winsock_Error);
    connect(Winsock, &SocketControl::StateChanged, this, &frmBot::Winsock_StateChanged);
}

QString frmBot::Caption() const
{
    return caption_;
}

// A title takes "[*]" for the window's modified mark, and "[*][*]" for the
// characters themselves; the caption holds names from the server.
void frmBot::SetCaption(const QString &caption)
{
    caption_ = caption;
    // caption_ keeps the text without the profile. The title gets the profile added, and then each
    // "[*]" is doubled: "a[*]b" is shown as "a[*][*]b".
    const QString shown = CaptionWithProfile(caption, ProfileName());
    setWindowTitle(QString(shown).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

QString frmBot::ChannelNameCaption() const
{
    return channelName_;
}

void frmBot::SetChannelNameCaption(const QString &caption)
{
    channelName_ = caption;
    // channelName_ keeps the full name; only the label shows the ShownName form.
    ChannelName->setText(platform::ShownName(caption));
}

void frmBot::Form_Load()
{
    mnuRecon->setEnabled(false);
    AntiIdle->start();
    // Without a primary screen the window stays where it is. adjustSize comes first so that rect()
    // has the laid-out size: with a screen area centred at (960, 540) and rect() of 755 x 503,
    // centred at (377, 251), the window moves to (583, 289).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmBot::Form_Unload()
{
    // Ends the whole program, not only this window.
    platform::EndProgram();
}

void frmBot::closeEvent(QCloseEvent *event)
{
    // Accepting and then ending the program means closing the window always quits the bot rather
    // than hiding it.
    event->accept();
    Form_Unload();
}

void frmBot::mnuClear_Click()
{
    // Empties the chat log; the scrollback limit set in buildControls stays in effect.
    txtChannel->SetText(QString());
}
