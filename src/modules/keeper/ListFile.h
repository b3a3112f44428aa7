#pragma once
// A text file of one entry a line beside Users.txt (Access.txt, Banlist.txt,
// Safelist.txt, Phrases.txt). The lines are kept as read, so comments and
// lines the bot does not understand survive a save; only entries change.
// What the bot holds is what the file holds: an edit made by hand is taken
// up before the bot changes the list, and a change that cannot be saved is
// undone.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class ListFile
{
public:
    // skipComments: lines starting with '#' are comments, not entries.
    ListFile(QString fileName, bool skipComments);

    const QString &FileName() const { return fileName_; }

    // Reads the file afresh. A missing file is an empty list; one that is
    // there but cannot be read keeps what was read before, is told in red,
    // and is not saved over until it has been read again.
    void Load();
    // Reads the file again when its size or time differs from when the bot
    // last read or wrote it: cheap enough for every second. True when read.
    bool LoadIfTouched();
    // Reads the file again when its bytes differ from what the bot last read
    // or wrote: before a change, so the change never writes over an edit.
    // True when read.
    bool LoadIfEdited();
    // Replaces the file whole, readable by its owner only; false (and told in
    // red) when that fails, and then the lines are again what the file holds.
    bool Save();

    // The entries in file order: every line, trimmed, that is neither blank
    // nor a comment.
    const QStringList &Entries() const { return entries_; }
    // Each entry's line number in the file, counted from 1.
    int LineNumberOf(qsizetype index) const;
    // index counts entries, as Entries() lists them.
    void ReplaceEntry(qsizetype index, const QString &text);
    // Every entry for which drop holds; how many went.
    qsizetype RemoveEntries(const std::function<bool(const QString &)> &drop);
    void AppendEntry(const QString &text);
    void Clear();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };

    bool isEntry(const QString &line) const;
    qsizetype lineOfEntry(qsizetype index) const;
    void tell(const QString &what, const QString &reason) const;
    void collectEntries();
    void takeLines(const QByteArray &bytes);
    QString path() const;
    Stamp stampNow() const;

    QString fileName_;
    bool skipComments_;
    QStringList lines_;
    QStringList entries_; // kept in step with lines_: every check reads them
    QList<int> entryLines_; // the line number of each entry
    QByteArray held_;       // the bytes the file held when last read or written
    Stamp stamp_;
    bool loaded_ = false;
    bool unreadable_ = false;
};
