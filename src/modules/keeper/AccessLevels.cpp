#include "modules/keeper/AccessLevels.h"

#include "modules/Battlenet2.h"
#include "modules/keeper/ListFile.h"
#include "modules/modCommands.h"

#include <QHash>
#include <QRegularExpression>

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
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = entry.split(blanks, Qt::SkipEmptyParts);
    bool ok = false;
    const int level = words.size() == 2 ? words[1].toInt(&ok) : 0;
    if (!ok || level < 1 || level >= FullLevel)
        return {};
    return {words[0], level};
}

// The index among the file's entries of the first grant to name; -1 if none.
qsizetype FindGrant(const QString &name)
{
    const QStringList &entries = accessFile().Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Grant grant = ParseGrant(entries[i]);
        if (grant.level != NoLevel && grant.name.toLower() == name.toLower())
            return i;
    }
    return -1;
}

// The first grant to each name, by lower-cased name: asked for every user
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
        if (grant.level != NoLevel && !g.contains(grant.name.toLower()))
            g.insert(grant.name.toLower(), grant.level);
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
}

int ListedLevel(const QString &name)
{
    return grants().value(name.toLower(), NoLevel);
}

bool SetListedLevel(const QString &name, int level)
{
    ListFile &file = accessFile();
    const qsizetype index = FindGrant(name);
    const QString line = name + QLatin1Char(' ') + QString::number(level);
    if (level == NoLevel)
        file.RemoveEntry(index);
    else if (index >= 0)
        file.ReplaceEntry(index, line);
    else
        file.AppendEntry(line);
    CollectGrants();
    return file.Save();
}

void ResetAccess()
{
    accessFile().Clear();
    grants().clear();
}

} // namespace AccessLevels
