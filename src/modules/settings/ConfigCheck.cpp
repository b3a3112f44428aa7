/*
 * Reads every entry of Config.ini in file order and checks each against the known rows of its
 * section. An entry of a section with no known rows is skipped, and so is any repeat of a key
 * already seen, whatever its case. An unknown key or command word, or a value its row's judge
 * rejects, goes to Mistakes with the file and section in front. After the entries, the login
 * Trigger is read once more, and a value longer than one character is told in red.
 */
#include "modules/settings/ConfigCheck.h"

#include "modules/Battlenet2.h"
#include "modules/mistakes/Mistakes.h"
#include "modules/modCommands.h"
#include "modules/settings/ConfigKeys.h"
#include "platform/Colors.h"
#include "platform/SettingsFile.h"
#include "platform/System.h"

#include <QSet>

namespace ConfigCheck {

namespace {

const QString FileName = QStringLiteral("Config.ini");

// Section and key names match whatever their case, just as the seen set in TellMistakes lowercases
// them.
bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rows of a known section; none for a section the bot does not read.
QList<const ConfigKeys::Key *> RowsOf(const QString &section)
{
    QList<const ConfigKeys::Key *> rows;
    for (const ConfigKeys::Key &row : ConfigKeys::Known()) {
        if (Same(row.section, section))
            rows << &row;
    }
    return rows;
}

// The row that reads key, or null when the section has no such key.
const ConfigKeys::Key *RowFor(const QList<const ConfigKeys::Key *> &rows, const QString &key)
{
    for (const ConfigKeys::Key *row : rows) {
        // A row with an empty key stands for every command word. So in [Levels] any word
        // modCommands knows matches that one row and is judged by its rule.
        if (row->key.isEmpty() ? modCommands::AllWords().contains(key, Qt::CaseInsensitive) : Same(row->key, key))
            return row;
    }
    return nullptr;
}

void Check(const platform::SettingEntry &entry, const QList<const ConfigKeys::Key *> &rows)
{
    // rows is never empty here, because TellMistakes skips sections without rows. The section is
    // shown as the table spells it, not as the file does.
    const QString where = QStringLiteral("%1 [%2] ").arg(FileName, rows.first()->section);
    const ConfigKeys::Key *row = RowFor(rows, entry.key);
    if (!row) {
        const bool words = rows.first()->key.isEmpty();
        Mistakes::Tell(where + entry.key + (words ? QStringLiteral(": unknown command word") : QStringLiteral(": unknown key")));
        return;
    }
    // A row without a judge takes any value, and a blank value means the default, so neither is
    // judged.
    if (!row->judge || entry.value.trimmed().isEmpty())
        return;
    const QString mistake = row->judge(entry.value);
    // Example: "PaceUnits=-3", judged by WholeNumber(0, INT_MAX, 4), is told as "Config.ini
    // [Options] PaceUnits=-3: using 4".
    if (!mistake.isEmpty())
        Mistakes::Tell(where + entry.key + u'=' + entry.value + mistake);
}

void TellTrigger()
{
    if (Battlenet2::ReadSetting(QStringLiteral("Login"), QStringLiteral("Trigger")).size() > 1)
        Battlenet2::WriteChat(QStringLiteral("Trigger must be one character: commands are off.\r\n"), platform::Red);
}

} // namespace

void TellMistakes()
{
    QSet<QString> seen; // only the first of a repeated key counts
    for (const platform::SettingEntry &entry : platform::ReadSettingsEntries(platform::ProgramFile(FileName))) {
        const QList<const ConfigKeys::Key *> rows = RowsOf(entry.section);
        // The newline keeps section and key apart in the id, so "a"+"bc" and "ab"+"c" are not
        // taken for the same entry.
        const QString id = entry.section.toLower() + u'\n' + entry.key.toLower();
        if (rows.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        Check(entry, rows);
    }
    TellTrigger();
}

} // namespace ConfigCheck
