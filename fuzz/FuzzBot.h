#pragma once
// A real main window, offscreen, over a scratch program directory, with the
// end of the program turned into a no-op: what every fuzz target runs against.
#include "forms/frmBot.h"
#include "platform/System.h"

#include <QApplication>
#include <QTemporaryDir>

inline frmBot &FuzzBot()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QTemporaryDir *dir = new QTemporaryDir;
    static frmBot *bot = [] {
        platform::SetProgramDir(dir->path());
        platform::SetEndProgramHandler([] {});
        return new frmBot;
    }();
    (void)app;
    return *bot;
}
