// What the bot cannot use in Config.ini is named at logon, with what it uses
// instead; a command prefix no command can match is told in red.
#include "BotFixture.h"

#include "modules/Battlenet.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QTest>

class tst_ConfigCheck : public QObject
{
    Q_OBJECT
private slots:
    void toldAtLogon_data();
    void toldAtLogon();
    void longTriggerToldInRed();
    void atMostTwentyEachLogon();
};

namespace {

// The lines of one colour in the log, without their line ends.
QStringList LinesIn(const RichTextBox &log, quint32 color)
{
    // Segments of other colours are skipped, so one colour's text joins up even with other colours
    // between.
    QString text;
    for (const RichTextBox::Segment &segment : log.Segments()) {
        if (segment.color == color)
            text += segment.text;
    }
    // Logged lines end with a line end, so the split leaves a last empty piece; dropping it turns
    // "a\r\nb\r\n" into {"a", "b"}, and an empty log into an empty list.
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    return lines;
}

void LogOn()
{
    // Feeds the server's name line straight into the bot's receive path, with no socket; the
    // config check is told at this point.
    Battlenet::ReceiveData("2010 NAME bot1\r\n");
}

} // namespace

void tst_ConfigCheck::toldAtLogon_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QStringList>("told");
    // Section and key names match in any case, so nothing is told.
    QTest::newRow("all well, any case") << QByteArray("[greet]\r\nmessage=hi %user\r\n[OPTIONS]\r\npaceunits=3\r\n"
                                                      "[Levels]\r\nSay=10\r\nsaycommand=90\r\n[Protect]\r\nFloodLines=5\r\n")
                                        << QStringList{};
    QTest::newRow("an unknown key") << QByteArray("[Greet]\r\nMesage=Welcome!\r\n")
                                    << QStringList{"Config.ini [Greet] Mesage: unknown key"};
    // Only the misspelt word is told; the correct one after it passes.
    QTest::newRow("an unknown word in [Levels]") << QByteArray("[Levels]\r\nbann=60\r\nban=60\r\n")
                                                 << QStringList{"Config.ini [Levels] bann: unknown command word"};
    QTest::newRow("a level out of range")
        << QByteArray("[Levels]\r\nsay=200\r\n")
        << QStringList{"Config.ini [Levels] say=200 is not a level from 0 to 100: the word keeps its default level"};
    QTest::newRow("a flood guard it cannot read")
        << QByteArray("[Protect]\r\nFloodLines=three\r\nFloodSeconds=-5\r\n")
        << QStringList{"Config.ini [Protect] FloodLines=three is not a whole number: the flood guard is off",
                       "Config.ini [Protect] FloodSeconds=-5 is below 0: the flood guard is off"};
    // A switch it cannot read falls back to the value named: 0 for Timestamps, 1 for Notify.
    QTest::newRow("a switch it cannot read") << QByteArray("[Options]\r\nTimestamps=yes please\r\nNotify=maybe\r\n")
                                             << QStringList{"Config.ini [Options] Timestamps=yes please: using 0",
                                                            "Config.ini [Options] Notify=maybe: using 1"};
    QTest::newRow("numbers out of range")
        << QByteArray("[Options]\r\nPaceWindow=90000\r\nPaceUnits=four\r\nIdleSeconds=10\r\nScrollBack=0\r\n")
        << QStringList{"Config.ini [Options] PaceWindow=90000: using 60000", "Config.ini [Options] PaceUnits=four: using 4",
                       "Config.ini [Options] IdleSeconds=10: using 30", "Config.ini [Options] ScrollBack=0: using 10000"};
    // Here only "1" turns a switch on: "yes" is told, while "0" is read without a word.
    QTest::newRow("only 1 turns these on") << QByteArray("[Greet]\r\nWhisper=yes\r\n[Options]\r\nWhisperCommands=0\r\n")
                                           << QStringList{"Config.ini [Greet] Whisper=yes: using 0"};
    QTest::newRow("empty values are the defaults") << QByteArray("[Options]\r\nPaceUnits=\r\nTimestamps=\r\n")
                                                   << QStringList{};
    // The later, unreadable value is never read, so nothing is told.
    QTest::newRow("only the first of a repeated key counts")
        << QByteArray("[Options]\r\nTimestamps=1\r\nTimestamps=maybe\r\n") << QStringList{};
    QTest::newRow("sections the bot does not read are left alone") << QByteArray("[Notes]\r\nAnything=at all\r\n")
                                                                   << QStringList{};
}

// Once each logon, in the log's info colour, in the file's order.
void tst_ConfigCheck::toldAtLogon()
{
    QFETCH(QByteArray, sections);
    QFETCH(QStringList, told);
    BotFixture f;
    f.writeConfig();
    // The row's sections go after the base settings, so only their lines can be told.
    f.writeFile("Config.ini", f.readFile("Config.ini") + sections);
    LogOn();
    const QStringList info = LinesIn(*f.bot->txtChannel, platform::Yellow);
    QCOMPARE(info, told);
    // Nothing goes to red: these are notes, not errors.
    QVERIFY(LinesIn(*f.bot->txtChannel, platform::Red).isEmpty());
    LogOn();
    // The second logon tells the same lines again, after the first set.
    QCOMPARE(LinesIn(*f.bot->txtChannel, platform::Yellow), info + told);
}

void tst_ConfigCheck::longTriggerToldInRed()
{
    BotFixture f;
    // The two-character prefix is read from the file, so the logon's check sees it.
    f.writeConfig("bot1", "secret", "127.0.0.1", "Lobby", "!!");
    LogOn();
    QCOMPARE(LinesIn(*f.bot->txtChannel, platform::Red), QStringList{"Trigger must be one character: commands are off."});
}

void tst_ConfigCheck::atMostTwentyEachLogon()
{
    BotFixture f;
    f.writeConfig();
    QByteArray keys = "[Options]\r\n";
    for (int i = 1; i <= 25; ++i)
        keys += "Typo" + QByteArray::number(i) + "=1\r\n";
    f.writeFile("Config.ini", f.readFile("Config.ini") + keys);
    LogOn();
    LogOn();
    const QStringList info = LinesIn(*f.bot->txtChannel, platform::Yellow);
    // 25 unknown keys give 20 lines plus "... and 5 more", 21 lines for each of the two logons.
    QCOMPARE(info.size(), 2 * 21);
    QCOMPARE(info.at(19), "Config.ini [Options] Typo20: unknown key");
    QCOMPARE(info.at(20), "... and 5 more");
    // The second logon repeats the first's 21 lines, so the cap counts per logon, not for the
    // program's life.
    QCOMPARE(info.mid(21), info.mid(0, 21));
}

QTEST_MAIN(tst_ConfigCheck)
#include "tst_configcheck.moc"
