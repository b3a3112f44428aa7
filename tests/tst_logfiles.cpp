// The chat log in daily files: whole stamped lines in the order shown, a new
// file each day, the option that turns it off, and a folder that refuses
// writes reported once while the bot goes on.
#include "BotFixture.h"

#include "modules/Battlenet2.h"
#include "modules/chatlog/ChatSinks.h"
#include "modules/chatlog/LogFiles.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QDir>
#include <QTest>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One WriteChat call, made at 12:00:<second> on the test's day.
struct Call
{
    // Seconds past 12:00; the test moves the fixture's clock to this time just before making the
    // call, so it becomes the stamp of any line the call begins.
    int second;
    QString text1;
    quint32 color1;
    // The second text and colour default to empty and zero, so a call that has only one coloured
    // part lists just its text and colour.
    QString text2 = QString();
    quint32 color2 = 0;
};
using Calls = QList<Call>;

// The day the clock starts on; logFile turns it into the file name in ISO form, and that is also
// the name the failure report is expected to show.
const QDate Day(2026, 12, 13);

struct LogFixture : BotFixture
{
    // The sink reads the time through this lambda, so a test changes the clock by assigning now;
    // nothing here touches the real clock.
    LogFixture() { ChatSinks::Add(std::make_unique<LogFiles::LogFileSink>([this] { return now; })); }
    // The file for a day is "logs/", then the ISO date, then ".txt"; readFile resolves the path
    // the way the fixture does.
    QByteArray logFile(const QDate &day) const { return readFile("logs/" + day.toString(Qt::ISODate) + ".txt"); }
    // Counts the failure reports in the chat window, so a test can check that repeated failures
    // are reported only once.
    int failureLines() const { return bot->txtChannel->Text().count("Could not write the log file"); }

    // Noon on the test day; the tests that need other times set the time themselves.
    QDateTime now{Day, QTime(12, 0)};
};

// Root writes into read-only folders; for as long as this lives, it does not.
class ObeyingFilePermissions
{
public:
    // capget fills saved_ with the current capability sets; if it fails, active_ stays false and
    // the destructor restores nothing.
    ObeyingFilePermissions()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Only the effective set of the first data word loses CAP_DAC_OVERRIDE; the permitted set
        // is left alone, so the destructor can set the saved sets again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        // active_ is true only when capset succeeded, so the destructor restores only what was
        // really lowered.
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ObeyingFilePermissions()
    {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }

private:
    // Version 3 of the capability interface uses two data words, hence the arrays of two; pid 0
    // means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// The owner keeps read and execute in both cases, so the folder can still be listed and entered;
// only the write bit changes. Group and other lose all rights.
void setWritable(const QString &folder, bool writable)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                      | (writable ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
}

} // namespace

// Registers Calls so that QTest can use it as a column type.
Q_DECLARE_METATYPE(Calls)

class tst_LogFiles : public QObject
{
    Q_OBJECT
private slots:
    void linesReachTheFile_data();
    void linesReachTheFile();
    void eachDayHasItsFile();
    void refusedWriteIsReportedOnce();
    void optionTurnsFilesOff_data();
    void optionTurnsFilesOff();
};

void tst_LogFiles::linesReachTheFile_data()
{
    using namespace platform;
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QByteArray>("expected");

    // Two-part calls become one stamped line per break: "<From: ann> " and "psst\r\n" give
    // "[12:00:01] <From: ann> psst". Colour never reaches the file.
    QTest::newRow("lines of every colour, in order")
        << Calls{{0, "Connected To Battle.net\r\n", Green},
                 {0, "Logged on as: bot1\r\n", Blue},
                 {1, "<From: ann> ", Yellow, "psst\r\n", Grey},
                 {1, "<bot1>", Cyan, " hi\r\n", White},
                 {2, "Logon Failed!\r\n", Red}}
        << QByteArray("[12:00:00] Connected To Battle.net\n[12:00:00] Logged on as: bot1\n"
                      "[12:00:01] <From: ann> psst\n[12:00:01] <bot1> hi\n[12:00:02] Logon Failed!\n");
    // "<bot1>" starts at second 3 and its break only comes at second 7, yet the line keeps the 3;
    // "three" begins after that break and so gets the 7.
    QTest::newRow("a line split across calls keeps the time it began")
        << Calls{{3, "<bot1>", Cyan}, {5, " one", White}, {7, " two\r\nthree\r\n", White}}
        << QByteArray("[12:00:03] <bot1> one two\n[12:00:07] three\n");
    // "\r\n", a lone "\n" and a lone "\r" each end a line, and "\r\n\r\n" gives an empty line that
    // still gets a stamp.
    QTest::newRow("every break the window shows starts a stamped line")
        << Calls{{0, "a\r\n\r\nb\nc\rd\r\n", Yellow}}
        << QByteArray("[12:00:00] a\n[12:00:00] \n[12:00:00] b\n[12:00:00] c\n[12:00:00] d\n");
    // The ö and the smiley are written as UTF-8, the escape character is replaced with U+FFFD, and
    // the tab is kept as it is.
    QTest::newRow("UTF-8, control characters made harmless")
        << Calls{{0, "<Jörg> ", Yellow, "\x1b[2J\u263A\tok\r\n", White}}
        << QByteArray("[12:00:00] <J\xC3\xB6rg> \xEF\xBF\xBD[2J\xE2\x98\xBA\tok\n");
    // "<bot1>" has no break yet, so only "done" is in the file when it is read.
    QTest::newRow("an unfinished line is not written yet")
        << Calls{{0, "done\r\n", Green}, {1, "<bot1>", Cyan}}
        << QByteArray("[12:00:00] done\n");
}

void tst_LogFiles::linesReachTheFile()
{
    QFETCH(Calls, calls);
    QFETCH(QByteArray, expected);

    LogFixture f;
    for (const Call &call : calls) {
        f.now.setTime(QTime(12, 0, call.second));
        Battlenet2::WriteChat(call.text1, call.color1, call.text2, call.color2);
    }
    QCOMPARE(f.logFile(Day), expected);
}

void tst_LogFiles::eachDayHasItsFile()
{
    LogFixture f;
    const QDate next = Day.addDays(1);
    // The folder is made first so an earlier run's file can be put in place; the new lines must be
    // added after that file's content, not written over it.
    QDir(f.dir.path()).mkdir("logs");
    f.writeFile("logs/2026-12-13.txt", "[11:00:00] from an earlier run\n");

    f.now = QDateTime(Day, QTime(23, 59, 59));
    Battlenet2::WriteChat("late\r\n", platform::Green);
    // A line begun before midnight is written to the file of the day it began and keeps its
    // 23:59:59 stamp, even though it ends on the next day.
    Battlenet2::WriteChat("<bot1>", platform::Cyan); // begun before midnight ...
    f.now = QDateTime(next, QTime(0, 0, 1));
    Battlenet2::WriteChat(" across midnight\r\n", platform::White); // ... ended after it
    Battlenet2::WriteChat("early\r\n", platform::Green);

    QCOMPARE(f.logFile(Day),
             QByteArray("[11:00:00] from an earlier run\n[23:59:59] late\n[23:59:59] <bot1> across midnight\n"));
    QCOMPARE(f.logFile(next), QByteArray("[00:00:01] early\n"));
}

void tst_LogFiles::refusedWriteIsReportedOnce()
{
    LogFixture f;
    const QString folder = f.path("logs");
    QDir(f.dir.path()).mkdir("logs");
    setWritable(folder, false);
    // This must come after the folder is made read-only: without CAP_DAC_OVERRIDE, root has to
    // obey the mode. If the probe can still write, the check would prove nothing, so the test is
    // skipped.
    ObeyingFilePermissions asUser;
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly))
        QSKIP("This account writes into read-only folders.");

    Battlenet2::WriteChat("one\r\n", platform::Green);
    Battlenet2::WriteChat("<ann> ", platform::Yellow, "two\r\n", platform::White);
    Battlenet2::WriteChat("three\r\n", platform::Green);
    // Three writes fail, but only one report is shown.
    QCOMPARE(f.failureLines(), 1);
    const QString shown = f.bot->txtChannel->Text();
    // The report follows the line whose write failed, then the chat goes on normally; segment 1 is
    // the report and it is red.
    QVERIFY2(shown.startsWith("one\r\nCould not write the log file (logs/2026-12-13.txt): "), qPrintable(shown));
    QVERIFY(shown.endsWith("\r\n<ann> two\r\nthree\r\n"));
    QCOMPARE(f.bot->txtChannel->Segments().at(1).color, quint32(platform::Red));

    setWritable(folder, true); // works again: written, and the next failure is told
    Battlenet2::WriteChat("four\r\n", platform::Green);
    // Only "four" is in the file, so lines whose write failed are not written later once the
    // folder works again.
    QCOMPARE(f.logFile(Day), QByteArray("[12:00:00] four\n"));
    setWritable(folder, false);
    // The next day gives a new file name, and the failure after the successful write is reported
    // again, with the system's error text.
    f.now = f.now.addDays(1);
    Battlenet2::WriteChat("five\r\n", platform::Green);
    QCOMPARE(f.failureLines(), 2);
    QVERIFY(f.bot->txtChannel->Text().endsWith("five\r\nCould not write the log file (logs/2026-12-14.txt): Permission denied\r\n"));
    // The folder is made writable again so the fixture can remove it.
    setWritable(folder, true);
}

void tst_LogFiles::optionTurnsFilesOff_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("written");
    // Missing options mean logging is on. The last row shows that the section and key names ignore
    // case, spaces around "=" are allowed, and "Off" counts as off.
    QTest::newRow("no Options section: on") << QByteArray() << true;
    QTest::newRow("LogFiles=1: on") << QByteArray("[Options]\r\nLogFiles=1\r\n") << true;
    QTest::newRow("LogFiles=0: off") << QByteArray("[Options]\r\nLogFiles=0\r\n") << false;
    QTest::newRow("logfiles = Off: off") << QByteArray("[options]\r\nlogfiles = Off\r\n") << false;
}

void tst_LogFiles::optionTurnsFilesOff()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, written);

    // This is a plain BotFixture with no test sink; StartLogFiles runs after Config.ini is
    // written, so it reads the option from this row.
    BotFixture f;
    f.writeFile("Config.ini", "[Login]\r\nUser=bot1\r\n" + options);
    LogFiles::StartLogFiles();
    Battlenet2::WriteChat("Connected To Battle.net\r\n", platform::Green);
    QCOMPARE(QDir(f.path("logs")).isEmpty(QDir::Files), !written);
    // The chat window shows the same text whether or not files are written.
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("Connected To Battle.net\r\n"));
}

QTEST_MAIN(tst_LogFiles)
#include "tst_logfiles.moc"
