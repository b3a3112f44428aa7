#pragma once
// The one way the bot's files and commands are cut into words: any run of
// blanks (spaces and tabs) separates them, wherever they are read.
#include <QString>
#include <QStringList>

namespace Words {

bool IsBlank(QChar c);
QStringList Split(QStringView text);
// The first word; empty when there is none.
QString First(QStringView text);
// What follows the first word and its blanks, without blanks at either end.
QString AfterFirst(QStringView text);
// The text without blanks at either end.
QString Trimmed(QStringView text);

} // namespace Words
