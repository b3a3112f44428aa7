/*
 * Keeps the custom answers from a list file: each entry "word level text" is parsed into an
 * Answer, malformed entries and bot words are left out, and entryOf records which file entry each
 * answer came from. Add and Remove first take up edits made by hand, change the file by entry
 * index, then collect again so that answers and entryOf match the file before it is saved.
 */
#include "modules/custom/Answers.h"

#include "modules/custom/Custom.h"
#include "modules/custom/OwnFiles.h"
#include "modules/keeper/ListFile.h"

#include <QRegularExpression>

namespace Answers {

namespace {

struct State
{
    ListFile file{FileName, true};
    QList<Answer> answers;
    // Runs alongside answers: entryOf[i] is the file entry of answers[i], which differs from i
    // once an entry has been left out.
    QList<qsizetype> entryOf; // each answer's entry in the file
};

State &state()
{
    static State s;
    return s;
}

// "word level text"; why is set when the line is no answer.
std::optional<Answer> Parse(const QString &entry, QString &why)
{
    // The level has one to three digits and the text must start with a non-blank, so a word and a
    // level alone are rejected.
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+(\\d{1,3})\\s+(\\S.*)$"));
    const QRegularExpressionMatch match = form.match(entry);
    if (!match.hasMatch()) {
        why = QStringLiteral("not \"word level text\"");
        return std::nullopt;
    }
    const int level = match.captured(2).toInt();
    // Three digits allow up to 999; this keeps levels within 0 to 100.
    if (level > 100) {
        why = QStringLiteral("the level is above 100");
        return std::nullopt;
    }
    // The word is stored lower-cased, and IndexOf compares exactly, so callers look up lower-cased
    // words.
    return Answer{match.captured(1).toLower(), level, match.captured(3)};
}

void Collect(bool tell)
{
    State &s = state();
    s.answers.clear();
    s.entryOf.clear();
    const QStringList &entries = s.file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QString why;
        const std::optional<Answer> answer = Parse(entries[i], why);
        if (!answer) {
            if (tell)
                OwnFiles::TellSkipped(s.file, i, why);
        } else if (Custom::IsBotWord(answer->word)) {
            if (tell)
                OwnFiles::TellBotWord(s.file, i, answer->word);
        } else {
            s.answers << *answer;
            s.entryOf << i;
        }
    }
}

qsizetype IndexOf(const QString &word)
{
    const QList<Answer> &answers = state().answers;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The first answer with the word wins when the file repeats a word.
        if (answers[i].word == word)
            return i;
    }
    return -1;
}

} // namespace

void Load()
{
    state().file.Load();
    Collect(true);
}

std::optional<Answer> Find(const QString &word)
{
    const qsizetype index = IndexOf(word);
    return index < 0 ? std::nullopt : std::optional<Answer>(state().answers[index]);
}

const QList<Answer> &All()
{
    return state().answers;
}

// An edit made by hand since the load is taken up first, so it is kept.
bool Add(const Answer &answer)
{
    State &s = state();
    // Collecting again after a reload keeps entryOf pointing into the reloaded entries before they
    // are used.
    if (s.file.LoadIfEdited())
        Collect(false);
    const QString entry = QStringLiteral("%1 %2 %3").arg(answer.word).arg(answer.level).arg(answer.text);
    const qsizetype index = IndexOf(answer.word);
    // A known word is replaced where its entry stands in the file; a new one is appended at the
    // end.
    if (index >= 0)
        s.file.ReplaceEntry(s.entryOf[index], entry);
    else
        s.file.AppendEntry(entry);
    Collect(false);
    return s.file.Save();
}

bool Remove(const QString &word)
{
    State &s = state();
    if (s.file.LoadIfEdited())
        Collect(false);
    if (IndexOf(word) < 0)
        return false;
    // Every entry that parses to this word goes, repeats that Collect never used among them.
    s.file.RemoveEntries([&](const QString &entry) {
        QString why;
        const std::optional<Answer> answer = Parse(entry, why);
        return answer && answer->word == word;
    });
    Collect(false);
    // The result only says whether the word was known; the save's outcome is not passed on.
    s.file.Save();
    return true;
}

void Reset()
{
    state() = State();
}

} // namespace Answers
