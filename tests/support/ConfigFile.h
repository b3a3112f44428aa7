#pragma once
// The one writer of the bot's Config.ini for tests and benchmarks.
#include <QByteArray>
#include <QString>

struct BotLogin
{
    QString user = QStringLiteral("bot1");
    QString pass = QStringLiteral("secret");
    QString server = QStringLiteral("127.0.0.1");
    QString home = QStringLiteral("Lobby");
    QString trigger = QStringLiteral("!");
};

// The [Login] section, then an [Options] section holding options when any
// are given (lines with their CR LF).
QByteArray ConfigText(const BotLogin &login = {}, const QByteArray &options = {});
bool WriteConfig(const QString &dir, const BotLogin &login = {}, const QByteArray &options = {});
