/*
 * Cuts text at runs of spaces and tabs only, so newlines and other whitespace stay inside words.
 * SkipBlanks and SkipWord each move an index forward and stop at the text's end, and Split, First,
 * AfterFirst and Trimmed are built from them.
 */
#include "modules/Words.h"

namespace Words {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

namespace {
qsizetype SkipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

qsizetype SkipWord(QStringView text, qsizetype at)
{
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    return at;
}
} // namespace

QStringList Split(QStringView text)
{
    QStringList words;
    // Two spaces, a, tab, b, space gives the list a, b; empty or all-blank text gives an empty
    // list.
    for (qsizetype at = SkipBlanks(text, 0); at < text.size();) {
        const qsizetype end = SkipWord(text, at);
        words << text.mid(at, end - at).toString();
        at = SkipBlanks(text, end);
    }
    return words;
}

QString First(QStringView text)
{
    const qsizetype start = SkipBlanks(text, 0);
    return text.mid(start, SkipWord(text, start) - start).toString();
}

QString AfterFirst(QStringView text)
{
    const qsizetype afterWord = SkipWord(text, SkipBlanks(text, 0));
    return Trimmed(text.mid(afterWord));
}

QString Trimmed(QStringView text)
{
    qsizetype start = SkipBlanks(text, 0);
    qsizetype end = text.size();
    // end never passes start, so all-blank text gives an empty result.
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

} // namespace Words
