#include "forms/frmBot.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmBot window;
    window.show();
    return app.exec();
}
