#include "forms/frmBot.h"
#include "platform/DataFolder.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VantarisChat"));
    platform::ChooseProgramDir();
    frmBot window;
    window.show();
    // --connect: choose Connections > Connect as soon as the window is up,
    // so a bot started by a script is on line without a click.
    if (QCoreApplication::arguments().contains(QStringLiteral("--connect")))
        QTimer::singleShot(0, &window, &frmBot::mnuConnect_Click);
    return app.exec();
}
