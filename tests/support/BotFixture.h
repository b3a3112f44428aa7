#pragma once
// A real main window over a temporary program directory, with the end of the
// program recorded instead of carried out. Module state is reset around it.
#include "forms/frmBot.h"

#include <QTemporaryDir>
#include <memory>

struct BotFixture
{
    BotFixture();
    ~BotFixture();

    QString path(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    void writeConfig(const QString &user = "bot1", const QString &pass = "secret",
                     const QString &server = "127.0.0.1", const QString &home = "Lobby",
                     const QString &trigger = "!") const;
    // The same logon, with lines of an [Options] section.
    void writeConfigWithOptions(const QByteArray &options) const;

    QTemporaryDir dir;
    int endProgramCalls = 0;
    std::unique_ptr<frmBot> bot;
};

// Clears every module variable back to its start value.
void ResetModuleState();

// Each entry of the user list as "name icon colour" (colour as 6 hex digits).
QStringList UserListEntries(const BotWindow &window);
