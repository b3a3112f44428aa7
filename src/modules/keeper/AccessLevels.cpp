#include "modules/keeper/AccessLevels.h"

#include "modules/Battlenet2.h"
#include "modules/Words.h"
#include "modules/keeper/ListFile.h"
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
    if (accessFile().LoadIfTouched())
        CollectGrants();
}

void ResetAccess()
{
    accessFile().Clear();
    grants().clear();
}

} // namespace AccessLevels
