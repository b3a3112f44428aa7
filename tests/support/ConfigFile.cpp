/*
 * Builds the text of a bot's Config.ini from login fields and option lines, and writes it into a
 * directory, replacing any file already there.
 */
#include "ConfigFile.h"

#include <QDir>
#include <QFile>

QByteArray ConfigText(const BotLogin &login, const QByteArray &options)
{
    QByteArray text = QStringLiteral("[Login]\r\nUser=%1\r\nPass=%2\r\nServer=%3\r\nHome=%4\r\nTrigger=%5\r\n")
                          .arg(login.user, login.pass, login.server, login.home, login.trigger)
                          .toUtf8();
    if (!options.isEmpty())
        text += "[Options]\r\n" + options;
    return text;
}

bool WriteConfig(const QString &dir, const BotLogin &login, const QByteArray &options)
{
    QFile file(QDir(dir).filePath(QStringLiteral("Config.ini")));
    const QByteArray text = ConfigText(login, options);
    // True only when the file opened and every byte of the text was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}
