#pragma once
// A text file of one entry a line beside Users.txt (Access.txt, Banlist.txt,
// Safelist.txt, Phrases.txt). The lines are kept as read, so comments and
// lines the bot does not understand survive a save; only entries change.
#include <QString>
#include <QStringList>

class ListFile
{
public:
    // skipComments: lines starting with '#' are comments, not entries.
    ListFile(QString fileName, bool skipComments);

    // Reads the file afresh. A missing file is an empty list; one that is
    // there but cannot be read keeps what was read before, is told in red,
    // and is not saved over until it has been read again.
    void Load();
    // Replaces the file whole, readable by its owner only; false (and told in
    // red) when that fails.
    bool Save();

    // The entries in file order: every line, trimmed, that is neither blank
    // nor a comment.
    const QStringList &Entries() const { return entries_; }
    // index counts entries, as Entries() lists them.
    void ReplaceEntry(qsizetype index, const QString &text);
    void RemoveEntry(qsizetype index);
    void AppendEntry(const QString &text);
    void Clear();

private:
    bool isEntry(const QString &line) const;
    qsizetype lineOfEntry(qsizetype index) const;
    void tell(const QString &what, const QString &reason) const;
    void collectEntries();

    QString fileName_;
    bool skipComments_;
    QStringList lines_;
    QStringList entries_; // kept in step with lines_: every check reads them
    bool unreadable_ = false;
};
