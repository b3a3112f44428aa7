/*
 * Maps each list the page offers to its file beside the program and to the channel command words
 * that change it. Entries reads a file and gives its lines that hold something, showing a
 * trigger's tab as an arrow. Add and Remove turn a typed entry or a shown line back into a command
 * word and argument for the caller to run as the operator. A list with no words is only shown, and
 * an empty word from Add or Remove means nothing is to be run.
 */
#include "modules/web/WebLists.h"

#include "modules/modCommands.h"
#include "platform/PlainFile.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QDir>
#include <QRegularExpression>

namespace WebLists {

namespace {

// The page's order, as All gives it; Find matches keys exactly, so with a repeated key only the
// first would ever be found.
const List lists[] = {
    {"users", "Users.txt", "add", "remove"},
    {"access", "Access.txt", "access", "access"},
    {"bans", "Banlist.txt", "banadd", "bandel"},
    {"safe", "Safelist.txt", "safeadd", "safedel"},
    {"phrases", "Phrases.txt", "phraseadd", "phrasedel"},
    {"answers", "Answers.txt", "answeradd", "answerdel"},
    {"triggers", "Triggers.txt", "trigadd", "trigdel"},
    // No channel word adds or removes a timed line.
    {"timers", "Timers.txt", nullptr, nullptr},
};

// Written into shown trigger lines by Entries and used by Remove to cut the pattern off again, so
// both sides must use this one string.
const QString TriggerArrow = QStringLiteral(" => ");

bool is(const List &list, const char *key)
{
    return qstrcmp(list.key, key) == 0;
}

// Blanks in front are trimmed first: "  Bob  12" gives "Bob", and an all-blank text gives an empty
// string.
QString firstWord(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().section(blanks, 0, 0);
}

} // namespace

QList<const List *> All()
{
    QList<const List *> all;
    for (const List &list : lists)
        all << &list;
    return all;
}

const List *Find(const QString &key)
{
    for (const List &list : lists) {
        if (key == QLatin1String(list.key))
            return &list;
    }
    return nullptr;
}

QStringList Entries(const List &list)
{
    QString error;
    // A file that cannot be read shows as an empty list; the error text is not passed on.
    const auto bytes = platform::ReadPlainFile(QDir(platform::ProgramDir()).filePath(QLatin1String(list.file)), error);
    QStringList entries;
    if (!bytes)
        return entries;
    // Users.txt goes through the command module's own reader; lines with no non-blank character
    // are dropped.
    if (is(list, "users"))
        return modCommands::UsersFromBytes(*bytes).filter(QRegularExpression(QStringLiteral("\\S")));
    // Splitting on '\n' leaves a '\r' at each line end, which trimmed() then removes.
    for (const QString &line : platform::DecodeTextFile(*bytes).split(u'\n')) {
        QString entry = line.trimmed();
        // A trigger's tab is shown as the arrow its word takes: the page
        // sends no control characters.
        const qsizetype tab = entry.indexOf(u'\t');
        // Only the first tab is replaced: "hi\tHello" is shown as "hi => Hello".
        if (is(list, "triggers") && tab >= 0)
            entry.replace(tab, 1, TriggerArrow);
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

Command Add(const List &list, const QString &entry)
{
    const QString argument = entry.trimmed();
    // A blank entry, or any entry for timers, gives an empty word.
    if (argument.isEmpty() || !list.addWord)
        return {};
    return {QLatin1String(list.addWord), argument};
}

Command Remove(const List &list, const QString &shownLine)
{
    const QString line = shownLine.trimmed();
    if (line.isEmpty() || !list.removeWord)
        return {};
    // For phrases the whole shown line is the argument; the other lists are cut down below.
    if (is(list, "phrases"))
        return {QLatin1String(list.removeWord), line};
    // The same word with the first word and 0: a shown "Bob 50" gives "access Bob 0".
    if (is(list, "access"))
        return {QLatin1String(list.removeWord), firstWord(line) + QStringLiteral(" 0")};
    // A trigger's pattern may hold blanks; the arrow ends it.
    if (is(list, "triggers"))
        return {QLatin1String(list.removeWord), line.section(TriggerArrow, 0, 0).trimmed()};
    // Every other list is changed by the first word alone: a ban line "Bob spam" gives "bandel
    // Bob".
    return {QLatin1String(list.removeWord), firstWord(line)};
}

} // namespace WebLists
