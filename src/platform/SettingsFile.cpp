#include "platform/SettingsFile.h"

#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

QStringView unquote(QStringView value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2);
    return value;
}

// Cut on a character boundary: a surrogate pair is never split.
QString cut(QStringView value)
{
    if (value.size() <= SettingMaxLength)
        return value.toString();
    qsizetype length = SettingMaxLength;
    if (value[length - 1].isHighSurrogate())
        --length;
    return value.first(length).toString();
}

// "[name]" gives the name between the brackets; anything else gives a null view.
QStringView sectionName(QStringView line)
{
    if (!line.startsWith(u'['))
        return {};
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return {};
    return trimBlanks(line.sliced(1, close - 1));
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Opens the file at path for reading, or says why it cannot be read. Only a
// regular file is opened: a pipe or a device could block the reader for ever.
QString openForReading(const QString &path, QFile &file)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("not a plain file");
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

} // namespace

namespace {

// Calls take(section, key, value) for every key=value line inside a section,
// in file order, until it returns true.
template<typename Take>
void WalkSettings(QStringView text, Take take)
{
    QStringView section;
    for (QStringView raw : text.tokenize(u'\n')) {
        const QStringView line = trimBlanks(raw);
        if (line.startsWith(u'[')) {
            const QStringView name = sectionName(line);
            if (!name.isNull())
                section = name;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (section.isNull() || equals < 0)
            continue;
        if (take(section, trimBlanks(line.first(equals)), line.sliced(equals + 1)))
            return;
    }
}

} // namespace

QString FindSetting(QStringView text, QStringView section, QStringView key)
{
    if (key.isEmpty())
        return {};
    QString found;
    WalkSettings(text, [&](QStringView inSection, QStringView name, QStringView value) {
        if (!sameName(inSection, section) || !sameName(name, key))
            return false;
        found = cut(unquote(trimBlanks(value)));
        return true;
    });
    return found;
}

QList<SettingEntry> SettingsEntries(QStringView text)
{
    QList<SettingEntry> entries;
    WalkSettings(text, [&](QStringView section, QStringView key, QStringView value) {
        entries.append({section.toString(), key.toString(), cut(unquote(trimBlanks(value)))});
        return false;
    });
    return entries;
}

QList<SettingEntry> ReadSettingsEntries(const QString &path)
{
    QFile file;
    if (!openForReading(path, file).isEmpty())
        return {};
    const QByteArray bytes = file.read(SettingsFileMaxBytes);
    return SettingsEntries(DecodeTextFile(bytes));
}

QString ReadSettingsFile(const QString &path, const QString &section, const QString &key)
{
    QFile file;
    if (!openForReading(path, file).isEmpty())
        return {};
    return ReadSettingsBytes(file.read(SettingsFileMaxBytes), section, key);
}

QString ReadSettingsBytes(QByteArrayView bytes, QStringView section, QStringView key)
{
    return FindSetting(DecodeTextFile(bytes.first(qMin(bytes.size(), SettingsFileMaxBytes))), section, key);
}

QString SettingsFileProblem(const QString &path)
{
    QFile file;
    return openForReading(path, file);
}

} // namespace platform
