#include "PasswordInput.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace PasswordInput {

namespace {
// A password file holds one short line; anything longer is not one.
constexpr qint64 MaxFileBytes = 4096;

QByteArray firstLine(const QByteArray &bytes)
{
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}
} // namespace

QByteArray fromFile(const QString &path, QString *error)
{
    // A pipe or a device could keep the program waiting for ever.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 is not a plain file").arg(path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray password = firstLine(file.read(MaxFileBytes));
    if (password.isEmpty())
        *error = QStringLiteral("%1 holds no password on its first line").arg(path);
    return password;
}

QByteArray fromStdin()
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs("Password: ", stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // Byte by byte, so that nothing after the line is taken from the input.
    QByteArray line;
    for (int c; (c = std::getchar()) != EOF && c != '\n' && line.size() < MaxFileBytes;)
        line.append(char(c));
    if (line.endsWith('\r'))
        line.chop(1);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace PasswordInput
