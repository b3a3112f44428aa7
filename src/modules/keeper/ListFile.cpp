#include "modules/keeper/ListFile.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

ListFile::ListFile(QString fileName, bool skipComments)
    : fileName_(std::move(fileName)), skipComments_(skipComments)
{
}

void ListFile::Load()
{
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(platform::ProgramFile(fileName_), error);
    unreadable_ = !bytes;
    if (!bytes) {
        tell(QStringLiteral("Could not read"), error);
        return;
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    lines_ = platform::DecodeTextFile(*bytes).split(lineEnd);
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast(); // the end of the last line, not a line of its own
    collectEntries();
}

bool ListFile::Save()
{
    if (unreadable_) {
        tell(QStringLiteral("Could not save"), QStringLiteral("the file could not be read, so it is kept as it is"));
        return false;
    }
    QByteArray bytes;
    for (const QString &line : std::as_const(lines_))
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    QSaveFile file(platform::ProgramFile(fileName_));
    // Names and levels are the channel's business only: whatever mode the
    // old file had, the new one is its owner's alone.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        tell(QStringLiteral("Could not save"), file.errorString());
        return false;
    }
    file.write(bytes);
    if (!file.commit()) {
        tell(QStringLiteral("Could not save"), file.errorString());
        return false;
    }
    return true;
}

void ListFile::collectEntries()
{
    entries_.clear();
    for (const QString &line : std::as_const(lines_)) {
        if (isEntry(line))
            entries_ << line.trimmed();
    }
}

void ListFile::ReplaceEntry(qsizetype index, const QString &text)
{
    const qsizetype line = lineOfEntry(index);
    if (line >= 0)
        lines_[line] = text;
    collectEntries();
}

void ListFile::RemoveEntry(qsizetype index)
{
    const qsizetype line = lineOfEntry(index);
    if (line >= 0)
        lines_.removeAt(line);
    collectEntries();
}

void ListFile::AppendEntry(const QString &text)
{
    lines_ << text;
    collectEntries();
}

void ListFile::Clear()
{
    lines_.clear();
    entries_.clear();
    unreadable_ = false;
}

bool ListFile::isEntry(const QString &line) const
{
    const QString text = line.trimmed();
    return !text.isEmpty() && !(skipComments_ && text.startsWith(QLatin1Char('#')));
}

qsizetype ListFile::lineOfEntry(qsizetype index) const
{
    for (qsizetype line = 0; line < lines_.size(); ++line) {
        if (isEntry(lines_[line]) && index-- == 0)
            return line;
    }
    return -1;
}

void ListFile::tell(const QString &what, const QString &reason) const
{
    Battlenet2::WriteChat(QStringLiteral("%1 %2: %3\r\n").arg(what, fileName_, reason), platform::Red);
}
