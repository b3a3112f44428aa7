#pragma once

#include <QByteArray>
#include <QString>

// Ways to hand a program a password that keep it off its command line, where
// other users see it in the process list and it stays in shell history.
namespace PasswordInput {

// The first line of the file, without its line end. Empty, with a reason,
// when the file cannot be read or that line is empty.
QByteArray fromFile(const QString &path, QString *error);

// One line from standard input; from a terminal it is asked for after a
// prompt on standard error and not shown while it is typed.
QByteArray fromStdin();

} // namespace PasswordInput
