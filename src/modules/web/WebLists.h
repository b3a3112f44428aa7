#pragma once
// The files the page shows and changes, and the command words that change
// each: the page adds and removes entries through the channel's commands,
// run as the operator, so files, answers and rules stay one.
#include <QString>
#include <QStringList>

namespace WebLists {

struct List
{
    const char *key;   // in the page's paths
    const char *file;  // beside Config.ini
    const char *addWord;    // none: the page only shows the file
    const char *removeWord;
};

// The lists in the page's order.
QList<const List *> All();
const List *Find(const QString &key);
// The file's lines that hold something.
QStringList Entries(const List &list);
// The command and argument that add entry or take the shown line out; an
// empty word when there is nothing to do or the list cannot be changed.
struct Command
{
    QString word;
    QString argument;
};
Command Add(const List &list, const QString &entry);
Command Remove(const List &list, const QString &shownLine);

} // namespace WebLists
