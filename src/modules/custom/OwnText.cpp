/*
 * Turns a keeper's text into at most MaxLines lines and sends each one. Expand walks the text
 * once, and a Builder remembers for each line how long a prefix the keeper typed. SayLine treats a
 * line as a server command only when its slash verb lies wholly in that prefix, so a substituted
 * value cannot become a command.
 */
#include "modules/custom/OwnText.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "platform/BotWindow.h"

#include <QRegularExpression>

#include <algorithm>

namespace OwnText {

namespace {

struct Builder
{
    QList<Line> lines{Line()};
    bool full = false; // a new line past the last one was asked for

    void written(QChar c)
    {
        Line &line = lines.last();
        // written grows only while nothing substituted came before, so it stays the length of the
        // keeper's own prefix: in "/unban %1" it stops at 7.
        if (line.written == line.text.size())
            ++line.written;
        line.text += c;
    }
    void substituted(const QString &value) { lines.last().text += value; }
    void newLine()
    {
        // A sixth line is not opened: full ends Expand and the rest of the text is dropped, so
        // "a%nb%nc%nd%ne%nf" gives a to e.
        if (lines.size() < MaxLines)
            lines << Line();
        else
            full = true;
    }
};

// The value a name after % stands for, and the length of the name; 0 when
// the % stands for itself.
qsizetype Substitution(QStringView rest, const Values &values, const QStringList &words, QString &value)
{
    static const struct
    {
        const char16_t *name;
        QString Values::*field;
    } named[] = {{u"user", &Values::user}, {u"channel", &Values::channel}, {u"bot", &Values::bot},
                 {u"args", &Values::args}, {u"text", &Values::text}};
    // Names match as prefixes, so "%username" is %user followed by a literal "name".
    for (const auto &n : named) {
        if (rest.startsWith(QStringView(n.name))) {
            value = values.*n.field;
            return QStringView(n.name).size();
        }
    }
    if (!rest.isEmpty() && rest[0] >= u'1' && rest[0] <= u'9') {
        // %3 with two words of args gives an empty value; %0 is no substitution and stays literal.
        value = words.value(rest[0].unicode() - u'1');
        return 1;
    }
    return 0;
}

// A line the keeper began with "/verb": the whole verb is the keeper's.
bool IsKeepersCommand(const Line &line)
{
    if (!line.text.startsWith(u'/') || line.text.size() < 2 || line.text[1].isSpace())
        return false;
    const qsizetype blank = line.text.indexOf(u' ');
    // "/unban %1" has written 7 and its blank at 6, so it is a command; "%1" expanded to "/ban x"
    // has written 0 and goes out as chat.
    return line.written >= (blank < 0 ? line.text.size() : blank);
}

void SayLine(const Line &line, const QString &whisperTo)
{
    static const QString me = QStringLiteral("/me ");
    if (IsKeepersCommand(line) && line.text.startsWith(me)) {
        if (whisperTo.isEmpty())
            Battlenet2::SendEmote(line.text.mid(me.size()));
        else
            Battlenet2::SendWhisper(whisperTo, line.text.mid(me.size()));
    } else if (IsKeepersCommand(line)) {
        const qsizetype blank = line.text.indexOf(u' ');
        // "/unban bob" is sent as the verb "unban" with "bob"; a bare verb goes alone.
        if (blank < 0)
            Battlenet2::SendCommand(line.text.mid(1));
        else
            Battlenet2::SendCommand(line.text.mid(1, blank - 1), line.text.mid(blank + 1));
    } else if (whisperTo.isEmpty()) {
        Battlenet2::SendChat(line.text);
    } else {
        Battlenet2::SendWhisper(whisperTo, line.text);
    }
}

} // namespace

Values ValuesFor(const QString &user, const QString &args, const QString &text)
{
    return {user, args, text, Battlenet::strChannel, platform::MainWindow().strName};
}

QList<Line> Expand(const QString &pattern, const Values &values)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = values.args.split(blanks, Qt::SkipEmptyParts);
    Builder out;
    for (qsizetype i = 0; i < pattern.size() && !out.full; ++i) {
        const QStringView rest = QStringView(pattern).mid(i + 1);
        QString value;
        if (pattern[i] != u'%') {
            out.written(pattern[i]);
        } else if (rest.startsWith(u'%')) {
            out.written(u'%');
            ++i;
        } else if (rest.startsWith(u'n')) {
            out.newLine();
            ++i;
        } else if (const qsizetype length = Substitution(rest, values, words, value)) {
            out.substituted(value);
            i += length;
        } else {
            out.written(u'%');
        }
    }
    return out.lines;
}

bool WritesCommand(const QString &pattern)
{
    // Empty values leave only what the keeper wrote, so any command found is the text's own.
    const QList<Line> lines = Expand(pattern, Values());
    return std::any_of(lines.begin(), lines.end(), IsKeepersCommand);
}

void Say(const QList<Line> &lines, const QString &whisperTo)
{
    for (const Line &line : lines) {
        // Lines left blank, as by an empty substitution, are not sent.
        if (!line.text.trimmed().isEmpty())
            SayLine(line, whisperTo);
    }
}

} // namespace OwnText
