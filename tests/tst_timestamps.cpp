// Time stamps in the window's chat log ([Options] Timestamps): a grey
// "[HH:MM:SS] " before every line the window shows, and never a second one
// in the log files, which stamp their lines themselves.
#include "BotFixture.h"

#include "modules/Battlenet2.h"
#include "modules/chatlog/ChatSinks.h"
#include "modules/chatlog/LogFiles.h"
#include "modules/chatlog/WindowStamps.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QTest>

using Segments = QList<RichTextBox::Segment>;
// Drives Battlenet2::WriteChat on a BotFixture bot and compares the segments held by the window's
// txtChannel, with WindowStamps' clock fixed at 09:05:07 so each stamp equals Stamp. Each fixture
// writes its own Config.ini, whose [Options] Timestamps value decides whether stamps appear. One
// test adds a LogFileSink through ChatSinks and checks the file keeps its own stamp while the
// window keeps its. Declaring Segments as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(Segments)

namespace {
// One WriteChat call.
struct Call
{
    QString text1;
    quint32 color1;
    // The second segment is optional; a Call with only text1 and color1 stands for a one-segment
    // WriteChat.
    QString text2 = QString();
    quint32 color2 = 0;
};
using Calls = QList<Call>;

const QDateTime At(QDate(2026, 12, 13), QTime(9, 5, 7));
// Grey stamp expected before each window line, matching the fixed clock At.
const RichTextBox::Segment Stamp{QStringLiteral("[09:05:07] "), platform::Grey};

// A bot whose Config.ini carries options, the clock standing at At.
struct StampFixture : BotFixture
{
    explicit StampFixture(const QByteArray &options)
    {
        writeFile("Config.ini", "[Login]\r\nServer=127.0.0.1\r\n" + options);
        // Sets the clock for WindowStamps only; the log sink takes its own.
        WindowStamps::SetClock([] { return At; });
    }
};
} // namespace

class tst_TimeStamps : public QObject
{
    Q_OBJECT
private slots:
    void windowLines_data();
    void windowLines();
    void option_data();
    void option();
    void afterClearText();
    void logFilesKeepTheirOwnStamp();
    void readAgainAtConnect();
};

void tst_TimeStamps::windowLines_data()
{
    using namespace platform;
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<Segments>("expected");
    // A stamp goes before a line's first segment only, not before each segment.
    QTest::newRow("two segments, one line")
        << Calls{{"<alice> ", Yellow, "hi\r\n", White}} << Segments{Stamp, {"<alice> ", Yellow}, {"hi\r\n", White}};
    QTest::newRow("each line of one segment")
        << Calls{{"one\r\ntwo\r\n", Green}} << Segments{Stamp, {"one\r\n", Green}, Stamp, {"two\r\n", Green}};
    // An unfinished line continues in the next call without a new stamp, and the two green pieces
    // show as one segment.
    QTest::newRow("a line continued by the next call")
        << Calls{{"Connecting", Green}, {" done\r\n", Green}, {"next\r\n", Red}}
        << Segments{Stamp, {"Connecting done\r\n", Green}, Stamp, {"next\r\n", Red}};
    // LF alone and CR alone each end a line and are stored as CRLF.
    QTest::newRow("lone LF and CR break lines too")
        << Calls{{"a\nb\rc\r\n", White}}
        << Segments{Stamp, {"a\r\n", White}, Stamp, {"b\r\n", White}, Stamp, {"c\r\n", White}};
    QTest::newRow("an empty line") << Calls{{"\r\n", White}} << Segments{Stamp, {"\r\n", White}};
}

void tst_TimeStamps::windowLines()
{
    QFETCH(Calls, calls);
    QFETCH(Segments, expected);
    StampFixture f("[Options]\r\nTimestamps=1\r\n");
    for (const Call &c : calls)
        Battlenet2::WriteChat(c.text1, c.color1, c.text2, c.color2);
    QCOMPARE(f.bot->txtChannel->Segments(), expected);
}

void tst_TimeStamps::option_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("no [Options]") << QByteArray() << false;
    QTest::newRow("Timestamps=0") << QByteArray("[Options]\r\nTimestamps=0\r\n") << false;
    QTest::newRow("Timestamps=1") << QByteArray("[Options]\r\nTimestamps=1\r\n") << true;
    // Section and key match in any case, blanks around the value are ignored, and "on" counts as
    // on.
    QTest::newRow("any case, blanks") << QByteArray("[options]\r\ntimestamps = on \r\n") << true;
    // A value that is not a switch leaves stamps off.
    QTest::newRow("not a switch") << QByteArray("[Options]\r\nTimestamps=maybe\r\n") << false;
}

void tst_TimeStamps::option()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, stamped);
    StampFixture f(options);
    Battlenet2::WriteChat("Connected To Battle.net\r\n", platform::Green);
    const Segments plain{{"Connected To Battle.net\r\n", platform::Green}};
    QCOMPARE(f.bot->txtChannel->Segments(), stamped ? Segments{Stamp} + plain : plain);
}

// Cleared in the middle of a line, the log's next text begins a line.
void tst_TimeStamps::afterClearText()
{
    StampFixture f("[Options]\r\nTimestamps=1\r\n");
    Battlenet2::WriteChat("<alice> ", platform::Yellow);
    // Clearing mid-line must reset the line state, or "hi" would be taken as a continuation and
    // left unstamped.
    f.bot->mnuClear->trigger();
    Battlenet2::WriteChat("hi\r\n", platform::White);
    QCOMPARE(f.bot->txtChannel->Segments(), (Segments{Stamp, {"hi\r\n", platform::White}}));
}

void tst_TimeStamps::logFilesKeepTheirOwnStamp()
{
    StampFixture f("[Options]\r\nTimestamps=1\r\n");
    // The log sink's clock runs one minute ahead, so its [09:06:07] stamps are told apart from the
    // window's [09:05:07].
    ChatSinks::Add(std::make_unique<LogFiles::LogFileSink>([] { return At.addSecs(60); }));
    Battlenet2::WriteChat("<alice> ", platform::Yellow, "hi\r\n", platform::White);
    Battlenet2::WriteChat("bye\r\n", platform::Green);
    // Log lines end in LF and carry only the log's stamp; the window's grey stamp is never written
    // into the file.
    QCOMPARE(f.readFile("logs/2026-12-13.txt"), QByteArray("[09:06:07] <alice> hi\n[09:06:07] bye\n"));
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("[09:05:07] <alice> hi\r\n[09:05:07] bye\r\n"));
}

// Read with the first line, then at every Connect, like the other options.
void tst_TimeStamps::readAgainAtConnect()
{
    StampFixture f("");
    // The options were read with this first line, so changing Config.ini afterwards leaves the
    // next line plain.
    Battlenet2::WriteChat("before\r\n", platform::Green);
    f.writeFile("Config.ini", "[Login]\r\nServer=127.0.0.1\r\n[Options]\r\nTimestamps=1\r\n");
    Battlenet2::WriteChat("still plain\r\n", platform::Green);
    // Connect reads Config.ini again, so the first line written after it is the first stamped.
    f.bot->mnuConnect->trigger();
    f.bot->mnuDisc->trigger();
    QVERIFY(f.bot->txtChannel->Text().startsWith("before\r\nstill plain\r\n[09:05:07] "));
}

QTEST_MAIN(tst_TimeStamps)
#include "tst_timestamps.moc"
