// The chat log writer: segments land at the very end, each in its colour.
#include "BotFixture.h"

#include "modules/Battlenet2.h"
#include "modules/chatlog/ChatSinks.h"
#include "modules/chatlog/ScrollBack.h"
#include "platform/ChatView.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using Segments = QList<RichTextBox::Segment>;
// Lets Segments be used as a QTest data column.
Q_DECLARE_METATYPE(Segments)

class tst_ChatLog : public QObject
{
    Q_OBJECT
private slots:
    void writeChat_data();
    void writeChat();
    void operatorSelectionIsLeftAlone();
    void textIsNeverHtml();
    void sinksEndLinesWhereTheWindowDoes_data();
    void sinksEndLinesWhereTheWindowDoes();
    void viewFollowsNewestTextOnlyAtTheEnd();
    void longLineIsCutWithANote_data();
    void longLineIsCutWithANote();
    void keepsTheNewestLines();
    void scrollBackSettingAtConnect_data();
    void scrollBackSettingAtConnect();
};

namespace {
const int Shown = RichTextBox::MaxShownLine;
// The note that replaces whatever a line has beyond the limit, always in red.
const RichTextBox::Segment CutNote{QStringLiteral(" [... cut at %1 characters]").arg(Shown), platform::Red};

QString chars(int count, char c)
{
    return QString(count, QLatin1Char(c));
}

// Keeps the lines a sink is given.
class LinesSink : public ChatSinks::LineSink
{
public:
    explicit LinesSink(QStringList *lines) : LineSink(ChatSinks::LocalTime), lines_(lines) {}

protected:
    // The timestamp is ignored; a line is kept as the joined text of its spans.
    QString WriteLine(const QDateTime &, const QList<Span> &spans) override
    {
        QString line;
        for (const Span &span : spans)
            line += span.text;
        *lines_ << line;
        return QString();
    }

private:
    QStringList *lines_;
};
} // namespace

void tst_ChatLog::writeChat_data()
{
    using namespace platform;
    QTest::addColumn<QString>("text1");
    QTest::addColumn<quint32>("color1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<quint32>("color2");
    QTest::addColumn<Segments>("expected");

    QTest::newRow("first segment only") << "Connected To Battle.net\r\n" << quint32(Green) << "" << quint32(Red)
                                        << Segments{{"Connected To Battle.net\r\n", Green}};
    QTest::newRow("two segments") << "<alice> " << quint32(Yellow) << "hello\r\n" << quint32(White)
                                  << Segments{{"<alice> ", Yellow}, {"hello\r\n", White}};
    QTest::newRow("empty first, second shown") << "" << quint32(Cyan) << "only\r\n" << quint32(Grey)
                                               << Segments{{"only\r\n", Grey}};
    QTest::newRow("line breaks inside") << "a\r\nb\r\n" << quint32(Red) << "" << quint32(0)
                                        << Segments{{"a\r\nb\r\n", Red}};
    QTest::newRow("no line end continues the line") << "<x>" << quint32(Cyan) << " y" << quint32(White)
                                                    << Segments{{"<x>", Cyan}, {" y", White}};
    QTest::newRow("empty line in red") << "\r\n" << quint32(Red) << "" << quint32(0)
                                       << Segments{{"\r\n", Red}};
}

void tst_ChatLog::writeChat()
{
    QFETCH(QString, text1);
    QFETCH(quint32, color1);
    QFETCH(QString, text2);
    QFETCH(quint32, color2);
    QFETCH(Segments, expected);

    BotFixture f;
    Battlenet2::WriteChat("start\r\n", platform::Blue);
    Battlenet2::WriteChat(text1, color1, text2, color2);
    Segments all{{"start\r\n", platform::Blue}};
    // Neighbouring segments of one colour come back as a single segment, so expected is folded
    // onto "start" the same way. For example, {"\r\n", Red} stays separate from the blue start,
    // while a blue segment would be joined to it.
    for (const auto &s : expected) {
        if (all.last().color == s.color)
            all.last().text += s.text;
        else
            all << s;
    }
    QCOMPARE(f.bot->txtChannel->Segments(), all);
}

void tst_ChatLog::operatorSelectionIsLeftAlone()
{
    BotFixture f;
    Battlenet2::WriteChat("first line\r\n", platform::Green);
    Battlenet2::WriteChat("second line\r\n", platform::Green);
    // The operator selects "first" and leaves the caret there.
    const qint64 first = f.bot->txtChannel->Lines().First();
    f.bot->txtChannelBox->SetSelection({first, 0}, {first, 5});

    Battlenet2::WriteChat("<bob> ", platform::Yellow, "hi\r\n", platform::White);

    QCOMPARE(f.bot->txtChannel->Segments(),
             (Segments{{"first line\r\nsecond line\r\n", platform::Green},
                       {"<bob> ", platform::Yellow},
                       {"hi\r\n", platform::White}}));
    // Appending must neither move nor clear the operator's selection.
    QCOMPARE(f.bot->txtChannelBox->SelectedText(), QStringLiteral("first"));
}

void tst_ChatLog::textIsNeverHtml()
{
    BotFixture f;
    Battlenet2::WriteChat("<b>bold</b> &amp; <img src=x>\r\n", platform::White);
    // Markup is shown as it was written, not rendered.
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("<b>bold</b> &amp; <img src=x>\r\n"));
}

void tst_ChatLog::sinksEndLinesWhereTheWindowDoes_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("line separator") << QString(QChar(0x2028));
    QTest::newRow("paragraph separator") << QString(QChar(0x2029));
    QTest::newRow("U+FDD0") << QString(QChar(0xFDD0));
    QTest::newRow("U+FDD1") << QString(QChar(0xFDD1));
    // "\n\r" is two line ends, so an empty line lies between "one" and "two".
    QTest::newRow("LF CR is two") << QStringLiteral("\n\r");
}

void tst_ChatLog::sinksEndLinesWhereTheWindowDoes()
{
    QFETCH(QString, end);
    BotFixture f;
    QStringList sunk;
    ChatSinks::Add(std::make_unique<LinesSink>(&sunk));
    Battlenet2::WriteChat("<al> ", platform::Yellow, "one" + end + "two" + end + "three\r\n", platform::White);
    // The window's text always uses CRLF. Splitting text that ends in a line end leaves one last
    // empty piece.
    QStringList shown = f.bot->txtChannel->Text().split(QStringLiteral("\r\n"));
    QCOMPARE(shown.takeLast(), QString()); // the open line
    // Whatever ends a line in the input, the sink gets the same lines the window shows.
    QCOMPARE(sunk, shown);
    QVERIFY(shown.size() >= 3);
}

void tst_ChatLog::viewFollowsNewestTextOnlyAtTheEnd()
{
    BotFixture f;
    f.bot->show();
    QScrollBar *bar = f.bot->txtChannelBox->verticalScrollBar();
    // 200 lines give the shown view a scroll range.
    for (int i = 0; i < 200; ++i)
        Battlenet2::WriteChat(QStringLiteral("line %1\r\n").arg(i), platform::Green);
    QTRY_VERIFY(bar->maximum() > 0);
    // At the end, the view follows the newest text.
    QTRY_COMPARE(bar->value(), bar->maximum());

    // Scrolled back to read: new lines must not pull the view away, also
    // once the frame that shows them has ended.
    bar->setValue(0);
    QSignalSpy frameEnded(f.bot->txtChannelBox, &ChatView::FrameEnded);
    for (int i = 0; i < 50; ++i)
        Battlenet2::WriteChat(QStringLiteral("more %1\r\n").arg(i), platform::Green);
    // Waiting for FrameEnded makes the check run after the frame that shows the new lines.
    QVERIFY(frameEnded.wait());
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
}

void tst_ChatLog::longLineIsCutWithANote_data()
{
    using namespace platform;
    QTest::addColumn<Segments>("writes"); // one WriteChat each
    QTest::addColumn<Segments>("expected");

    QTest::newRow("a line of exactly the limit is whole")
        << Segments{{chars(Shown, 'x') + "\r\n", White}} << Segments{{chars(Shown, 'x') + "\r\n", White}};
    QTest::newRow("one character more is cut")
        << Segments{{chars(Shown + 1, 'x') + "\r\n", White}}
        << Segments{{chars(Shown, 'x'), White}, CutNote, {"\r\n", White}};
    QTest::newRow("the name counts toward the line")
        << Segments{{"<al> ", Yellow}, {chars(Shown, 'y') + "\r\n", White}}
        << Segments{{"<al> ", Yellow}, {chars(Shown - 5, 'y'), White}, CutNote, {"\r\n", White}};
    QTest::newRow("one note for a line cut by several writes")
        << Segments{{chars(Shown + 10, 'a'), Cyan}, {"bbb", White}, {"ccc\r\nnext\r\n", Grey}}
        << Segments{{chars(Shown, 'a'), Cyan}, CutNote, {"\r\nnext\r\n", Grey}};
    QTest::newRow("each line of one text on its own")
        << Segments{{chars(Shown + 1, 'a') + "\r\nshort\r\n" + chars(Shown + 1, 'b') + "\n", Green}}
        << Segments{{chars(Shown, 'a'), Green}, CutNote, {"\r\nshort\r\n" + chars(Shown, 'b'), Green}, CutNote,
                    {"\r\n", Green}};
}

void tst_ChatLog::longLineIsCutWithANote()
{
    QFETCH(Segments, writes);
    QFETCH(Segments, expected);
    BotFixture f;
    for (const auto &w : writes)
        Battlenet2::WriteChat(w.text, w.color);
    QCOMPARE(f.bot->txtChannel->Segments(), expected);
}

void tst_ChatLog::keepsTheNewestLines()
{
    using namespace platform;
    BotFixture f;
    RichTextBox &log = *f.bot->txtChannel;
    // Before any setting, the log keeps the default number of lines.
    QCOMPARE(log.MaxLines(), ScrollBack::DefaultScrollBack);
    log.SetMaxLines(3);
    for (int i = 1; i <= 10; ++i) {
        Battlenet2::WriteChat(QStringLiteral("<u%1> ").arg(i), Yellow, QStringLiteral("line %1\r\n").arg(i), White);
        QCoreApplication::processEvents(); // the oldest lines go as each batch ends
    }
    // Writing goes on at the very end, also with the line split over writes;
    // the open line is not counted.
    Battlenet2::WriteChat("<u11> ", Cyan);
    // With a limit of 3, the open line is not counted: three complete lines plus "<u11> " remain.
    // QTRY waits for the trimming.
    QTRY_COMPARE(log.Text(), QStringLiteral("<u8> line 8\r\n<u9> line 9\r\n<u10> line 10\r\n<u11> "));
    Battlenet2::WriteChat("line 11\r\n", Cyan);
    QTRY_COMPARE(log.Segments(), (Segments{{"<u9> ", Yellow}, {"line 9\r\n", White}, {"<u10> ", Yellow},
                                           {"line 10\r\n", White}, {"<u11> line 11\r\n", Cyan}}));
    // TextLength counts each CRLF as one character; "ab\r\n", for example, has a length of 3.
    QCOMPARE(log.TextLength(), log.Text().size() - log.Text().count("\r\n")); // a line end counts one

    // A lower limit drops the older lines at once.
    log.SetMaxLines(1);
    // Lowering the limit trims at once, without waiting for a batch to end.
    QCOMPARE(log.Text(), QStringLiteral("<u11> line 11\r\n"));
}

void tst_ChatLog::scrollBackSettingAtConnect_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("lines");
    const int standard = ScrollBack::DefaultScrollBack;
    QTest::newRow("no [Options]") << QByteArray() << standard;
    QTest::newRow("a number") << QByteArray("[Options]\r\nScrollBack=500\r\n") << 500;
    // Blanks around the value and any case in names are accepted.
    QTest::newRow("blanks and any case") << QByteArray("[options]\r\nscrollback =  25 \r\n") << 25;
    // 0, or a value that is not a number, keeps the default.
    QTest::newRow("zero") << QByteArray("[Options]\r\nScrollBack=0\r\n") << standard;
    QTest::newRow("not a number") << QByteArray("[Options]\r\nScrollBack=lots\r\n") << standard;
    // A value too large is held to MaxScrollBack.
    QTest::newRow("above the most") << QByteArray("[Options]\r\nScrollBack=99999999999\r\n")
                                    << ScrollBack::MaxScrollBack;
}

void tst_ChatLog::scrollBackSettingAtConnect()
{
    QFETCH(QByteArray, options);
    QFETCH(int, lines);
    BotFixture f;
    f.writeFile("Config.ini", "[Login]\r\nServer=127.0.0.1\r\n" + options);
    QCOMPARE(f.bot->txtChannel->MaxLines(), ScrollBack::DefaultScrollBack); // nothing is read before Connect
    // Connect is where Config.ini's ScrollBack is read and applied.
    f.bot->mnuConnect->trigger();
    QCOMPARE(f.bot->txtChannel->MaxLines(), lines);
}

QTEST_MAIN(tst_ChatLog)
#include "tst_chatlog.moc"
