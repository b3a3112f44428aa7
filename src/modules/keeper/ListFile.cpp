/*
 * Keeps a line-based text file in memory as its lines exactly as read, plus a derived list of the
 * entry lines, so edits touch only entries and every other line is written back unchanged. Load
 * remembers the raw bytes in held_ and a size/time stamp, then splits the text and collects
 * entries. LoadIfTouched and LoadIfEdited compare against those to decide whether to read again.
 * The editing methods change lines_ and recollect entries at once. Save writes lines_ out and, on
 * failure, goes back to the lines held_ gives.
 */
#include "modules/keeper/ListFile.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

ListFile::ListFile(QString fileName, bool skipComments)
    : fileName_(std::move(fileName)), skipComments_(skipComments)
{
}

QString ListFile::path() const
{
    return platform::ProgramFile(fileName_);
}

ListFile::Stamp ListFile::stampNow() const
{
    const QFileInfo info(path());
    // A missing file gives the default stamp, so a file that stays missing compares equal and is
    // not read again on every check.
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

void ListFile::Load()
{
    // loaded_ is set even when the read fails. LoadIfEdited then keeps retrying while unreadable_
    // holds, and LoadIfTouched retries once the stamp moves.
    loaded_ = true;
    stamp_ = stampNow();
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(path(), error);
    unreadable_ = !bytes;
    // On failure held_ and lines_ keep what the last good read gave.
    if (!bytes) {
        tell(QStringLiteral("Could not read"), error);
        return;
    }
    held_ = *bytes;
    takeLines(held_);
}

bool ListFile::LoadIfTouched()
{
    if (!loaded_ || stampNow() == stamp_)
        return false;
    Load();
    return true;
}

bool ListFile::LoadIfEdited()
{
    if (!loaded_)
        return false;
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(path(), error);
    // A read that fails now, or one that failed last time, forces a full Load, so the error is
    // told or unreadable_ is cleared.
    if (bytes && !unreadable_ && *bytes == held_)
        return false;
    Load();
    return true;
}

void ListFile::takeLines(const QByteArray &bytes)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    lines_ = platform::DecodeTextFile(bytes).split(lineEnd);
    // "a\r\nb\r\n" splits into "a", "b" and "". Dropping the trailing empty piece keeps each save
    // from adding a blank line.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast(); // the end of the last line, not a line of its own
    collectEntries();
}

bool ListFile::Save()
{
    // While the last read failed, nothing is written and lines_ go back to the bytes from before,
    // so the unsaved edit is discarded.
    if (unreadable_) {
        tell(QStringLiteral("Could not save"), QStringLiteral("the file could not be read, so it is kept as it is"));
        takeLines(held_);
        return false;
    }
    QByteArray bytes;
    // Every line goes out as UTF-8 ending in CRLF, whatever encoding and line ends the file had.
    for (const QString &line : std::as_const(lines_))
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile file(path());
    // Names and levels are the channel's business only: whatever mode the
    // old file had, the new one is its owner's alone.
    const bool saved = file.open(QIODevice::WriteOnly)
                       && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                       && file.write(bytes) == bytes.size() && file.commit();
    if (!saved) {
        tell(QStringLiteral("Could not save"), file.errorString());
        takeLines(held_);
        return false;
    }
    held_ = bytes;
    // The stamp is taken after the write, so the bot's own save does not look like a hand edit to
    // LoadIfTouched.
    stamp_ = stampNow();
    return true;
}

void ListFile::collectEntries()
{
    entries_.clear();
    entryLines_.clear();
    for (qsizetype line = 0; line < lines_.size(); ++line) {
        if (isEntry(lines_[line])) {
            entries_ << lines_[line].trimmed();
            entryLines_ << int(line + 1);
        }
    }
}

int ListFile::LineNumberOf(qsizetype index) const
{
    return index >= 0 && index < entryLines_.size() ? entryLines_[index] : 0;
}

void ListFile::ReplaceEntry(qsizetype index, const QString &text)
{
    const qsizetype line = lineOfEntry(index);
    if (line >= 0)
        lines_[line] = text;
    collectEntries();
}

qsizetype ListFile::RemoveEntries(const std::function<bool(const QString &)> &drop)
{
    const qsizetype before = lines_.size();
    // Only entry lines are offered to drop, trimmed; blanks and comments always stay, so the fall
    // in line count equals the entries removed.
    lines_.removeIf([&](const QString &line) { return isEntry(line) && drop(line.trimmed()); });
    collectEntries();
    return before - lines_.size();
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
    entryLines_.clear();
    held_.clear();
    stamp_ = Stamp();
    // With loaded_ false, both LoadIf methods do nothing until the next Load.
    loaded_ = false;
    unreadable_ = false;
}

bool ListFile::isEntry(const QString &line) const
{
    const QString text = line.trimmed();
    return !text.isEmpty() && !(skipComments_ && text.startsWith(QLatin1Char('#')));
}

qsizetype ListFile::lineOfEntry(qsizetype index) const
{
    // Turns the stored 1-based number back into an index into lines_, or -1 when out of range,
    // which ReplaceEntry then ignores.
    return index >= 0 && index < entryLines_.size() ? entryLines_[index] - 1 : -1;
}

void ListFile::tell(const QString &what, const QString &reason) const
{
    Battlenet2::WriteChat(QStringLiteral("%1 %2: %3\r\n").arg(what, fileName_, reason), platform::Red);
}
