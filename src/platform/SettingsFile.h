#pragma once
// Reader of the settings file, an INI file of [section] lines and key=value
// lines, read the way the bot has always read it:
// - section and key names match without regard to case;
// - blanks around a key and around its value are dropped, and one pair of
//   matching double or single quotes around the value is removed;
// - the first matching key wins, also across repeated sections of one name;
// - lines inside a section that are not key=value, and lines before the
//   first section, are skipped;
// - the value comes back cut to its first SettingMaxLength characters;
// - a missing or unreadable file, section or key gives the empty string.
// Each line is read as UTF-8 when it is valid UTF-8, else as Windows-1252.
// Only the first SettingsFileMaxBytes of the file are read, so a huge or
// binary file costs a bounded amount of time and memory.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace platform {

inline constexpr int SettingMaxLength = 127;
inline constexpr qint64 SettingsFileMaxBytes = 1024 * 1024;

// The value of key in section of the file at path, or "".
QString ReadSettingsFile(const QString &path, const QString &section, const QString &key);

// Why the file at path cannot be read (missing, not a plain file, no
// permission), or "" when it can. What it holds is not judged.
QString SettingsFileProblem(const QString &path);

// The same rules applied to the bytes of a file already read.
QString ReadSettingsBytes(QByteArrayView bytes, QStringView section, QStringView key);

// The same rules applied to text already read.
QString FindSetting(QStringView text, QStringView section, QStringView key);

// One key=value line inside a section, its value as ReadSettingsFile gives it.
struct SettingEntry
{
    QString section;
    QString key;
    QString value;
};
// Every such line of the file at path (or of text), in file order; repeated
// keys included, though only the first of them counts.
QList<SettingEntry> ReadSettingsEntries(const QString &path);
QList<SettingEntry> SettingsEntries(QStringView text);

} // namespace platform
