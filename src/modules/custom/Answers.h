#pragma once
// Fixed answers, Answers.txt beside Config.ini: "word level text" a line.
// "!word" from a speaker at level or above says the text. A word the bot
// already has is passed over, and told, at load.
#include <QList>
#include <QString>
#include <optional>

namespace Answers {

inline const QString FileName = QStringLiteral("Answers.txt");

struct Answer
{
    QString word; // lower-cased
    int level = 0;
    QString text;
};

void Load();
std::optional<Answer> Find(const QString &word);
const QList<Answer> &All();
// Adds the answer, or replaces the one with its word; false when the file
// could not be saved.
bool Add(const Answer &answer);
// False when there was no such answer.
bool Remove(const QString &word);
void Reset();

} // namespace Answers
