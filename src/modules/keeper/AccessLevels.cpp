#include "modules/keeper/AccessLevels.h"

#include "modules/Battlenet2.h"
#include "modules/Words.h"
#include "modules/keeper/ListFile.h"
#include "modules/mistakes/Mistakes.h"
#include "modules/modCommands.h"

#include <QHash>

#include <algorithm>

namespace AccessLevels {

namespace {

ListFile &accessFile()
{
    static ListFile file(QStringLiteral("Access.txt"), true);
    return file;
}

struct Grant
{
    QString name;
    int level = NoLevel;
};

// "name level", level 1-99; anything else is no grant (and stays in the file
// untouched).
Grant ParseGrant(const QString &entry)
{
    const QStringList words = Words::Split(entry);
    bool ok = false;
    const int level = words.size() == 2 ? words[1].toInt(&ok) : 0;
    if (!ok || level < 1 || level >= FullLevel)
        return {};
    return {words[0], level};
}

bool IsGrantTo(const QString &entry, const QString &name)
{
    const Grant grant = ParseGrant(entry);
    return grant.level != NoLevel && grant.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The highest grant to each name, by lower-cased name: asked for every user
// line, so kept in step with the file rather than read from it each time.
QHash<QString, int> &grants()
{
    static QHash<QString, int> g;
    return g;
}

void CollectGrants()
{
    QHash<QString, int> &g = grants();
    g.clear();
    for (const QString &entry : accessFile().Entries()) {
        const Grant grant = ParseGrant(entry);
        int &level = g[grant.name.toLower()];
        level = qMax(level, grant.level);
    }
    g.remove(QString());
}

// Lines that give no level are kept in the file, and told.
void TellMistakes()
{
    const ListFile &file = accessFile();
    const QStringList &entries = file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (ParseGrant(entries[i]).level != NoLevel)
            continue;
        const bool twoWords = Words::Split(entries[i]).size() == 2;
        Mistakes::TellLine(file.FileName(), file.LineNumberOf(i), entries[i],
                           twoWords ? QStringLiteral("the level must be 1 to 99")
                                    : QStringLiteral("not a name and a level"));
    }
}

} // namespace

int LevelOf(const QString &name)
{
    return modCommands::IsListedUser(name) ? FullLevel : ListedLevel(name);
}

// Read at each use, so an edit of [Levels] counts from the next command.
int CommandLevel(const QString &word, int fallback)
{
    bool ok = false;
    const int level = Battlenet2::ReadSetting(QStringLiteral("Levels"), word).trimmed().toInt(&ok);
    return ok && level >= NoLevel && level <= FullLevel ? level : fallback;
}

bool MayUse(const QString &name, int commandLevel)
{
    if (commandLevel <= NoLevel)
        return true;
    return LevelOf(name) >= commandLevel;
}

void LoadAccess()
{
    accessFile().Load();
    CollectGrants();
    TellMistakes();
}

qsizetype Count()
{
    return grants().size();
}

QList<std::pair<QString, int>> Grants()
{
    QList<std::pair<QString, int>> named;
    QHash<QString, qsizetype> at;
    for (const QString &entry : accessFile().Entries()) {
        const Grant grant = ParseGrant(entry);
        if (grant.level == NoLevel)
            continue;
        const QString key = grant.name.toLower();
        if (!at.contains(key)) {
            at.insert(key, named.size());
            named.append({grant.name, grant.level});
        }
        named[at.value(key)].second = qMax(named[at.value(key)].second, grant.level);
    }
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return named;
}

int ListedLevel(const QString &name)
{
    return grants().value(name.toLower(), NoLevel);
}

// One line for the name in place of all it had, where its first one stood.
bool SetListedLevel(const QString &name, int level)
{
    ListFile &file = accessFile();
    file.LoadIfEdited();
    const QStringList &entries = file.Entries();
    const auto first = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const QString &entry) { return IsGrantTo(entry, name); });
    const qsizetype index = first == entries.cend() ? -1 : first - entries.cbegin();
    qsizetype found = 0;
    file.RemoveEntries([&](const QString &entry) {
        return IsGrantTo(entry, name) && (level == NoLevel || found++ > 0);
    });
    const QString line = name + QLatin1Char(' ') + QString::number(level);
    if (level != NoLevel && index >= 0)
        file.ReplaceEntry(index, line);
    else if (level != NoLevel)
        file.AppendEntry(line);
    const bool saved = file.Save();
    CollectGrants();
    return saved;
}

void TakeUpEdits()
{
    if (!accessFile().LoadIfTouched())
        return;
    CollectGrants();
    TellMistakes();
}

void ResetAccess()
{
    accessFile().Clear();
    grants().clear();
}

} // namespace AccessLevels
