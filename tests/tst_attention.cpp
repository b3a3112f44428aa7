// Being told: a whisper, or talk or an emote naming the bot, while its window
// is in the background draws the operator's eye; nothing else does.
#include "BotFixture.h"

#include "forms/frmEdit.h"
#include "modules/Battlenet.h"
#include "modules/attention/Attention.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

class tst_Attention : public QObject
{
    Q_OBJECT
private slots:
    void namesWord_data();
    void namesWord();
    void linesThatCallForTheOperator_data();
    void linesThatCallForTheOperator();
    void activeWindowIsNotDisturbed();
    void editorInFrontIsTheBot();
    void notifyOffTurnsItOff_data();
    void notifyOffTurnsItOff();
};

namespace {
// The bot logged on as VantarisBot, its window shown, then another window
// in front of it.
struct BackgroundBot
{
    // Members are built in declaration order: the spy connects to f.bot, so f must come before it.
    BotFixture f;
    QWidget other;
    QSignalSpy asked{f.bot.get(), &frmBot::AttentionAsked};

    explicit BackgroundBot(const QByteArray &options = {})
    {
        // options is appended after [Login], so it may open its own section, such as [Options].
        f.writeFile("Config.ini", "[Login]\r\nUser=VantarisBot\r\n" + options);
        f.bot->strName = QStringLiteral("VantarisBot");
        f.bot->SetChannelNameCaption(QStringLiteral("Lobby"));
        f.bot->show();
        other.show();
        // Activating the other window puts the bot's window in the background.
        other.activateWindow();
    }
    // Waits until the other window is really active, then checks that the bot's window is not.
    bool inBackground() { return QTest::qWaitForWindowActive(&other) && !f.bot->isActiveWindow(); }
};
} // namespace

void tst_Attention::namesWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("named");
    QTest::newRow("alone") << "VantarisBot" << true;
    QTest::newRow("other case") << "hey vantarisbot, you there?" << true;
    QTest::newRow("with an apostrophe") << "is that vantarisbot's log" << true;
    QTest::newRow("in brackets") << "(VANTARISBOT)" << true;
    // The first occurrence is part of a longer word; the search must go on and find the whole word
    // later.
    QTest::newRow("second occurrence whole") << "VantarisBots and VantarisBot" << true;
    // A letter, digit or underscore next to the name makes it a different word; an apostrophe or a
    // bracket does not.
    QTest::newRow("longer word") << "VantarisBots are many" << false;
    QTest::newRow("inside a word") << "xVantarisBot" << false;
    QTest::newRow("joined by underscore") << "VantarisBot_2" << false;
    QTest::newRow("joined by digit") << "VantarisBot2" << false;
    QTest::newRow("not there") << "hello all" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Attention::namesWord()
{
    QFETCH(QString, text);
    QFETCH(bool, named);
    QCOMPARE(Attention::NamesWord(text, QStringLiteral("VantarisBot")), named);
}

void tst_Attention::linesThatCallForTheOperator_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("note"); // title and text; empty for none
    // Lines are raw protocol lines with a numeric code, an event, a name, a flags field and quoted
    // text.
    QTest::newRow("whisper") << "1004 WHISPER alice 0010 \"are you there?\""
                             << QStringList{"Whisper from alice", "are you there?"};
    QTest::newRow("talk naming the bot") << "1005 TALK alice 0010 \"hi vantarisbot!\""
                                         << QStringList{"alice in Lobby", "hi vantarisbot!"};
    // For an emote, the note's text begins with the speaker's name.
    QTest::newRow("emote naming the bot") << "1023 EMOTE alice 0010 \"pokes VantarisBot\""
                                          << QStringList{"alice in Lobby", "alice pokes VantarisBot"};
    QTest::newRow("talk without the name") << "1005 TALK alice 0010 \"hi all\"" << QStringList();
    QTest::newRow("talk with a longer word") << "1005 TALK alice 0010 \"VantarisBots rule\"" << QStringList();
    QTest::newRow("emote without the name") << "1023 EMOTE alice 0010 \"waves\"" << QStringList();
    // The bot's own emote never asks for attention, even when it names the bot.
    QTest::newRow("the bot's own emote") << "1023 EMOTE VantarisBot 0010 \"is VantarisBot\"" << QStringList();
    QTest::newRow("whisper the bot sent") << "1010 WHISPER alice 0010 \"VantarisBot here\"" << QStringList();
    QTest::newRow("joining user named like it") << "1002 JOIN VantarisBot2 0010 [CHAT]" << QStringList();
    QTest::newRow("broadcast naming it") << "1006 BROADCAST \"VantarisBot is great\"" << QStringList();
}

void tst_Attention::linesThatCallForTheOperator()
{
    QFETCH(QString, line);
    QFETCH(QStringList, note);
    BackgroundBot bot;
    QVERIFY(bot.inBackground());
    Battlenet::DispatchLine(line);
    if (note.isEmpty()) {
        QCOMPARE(bot.asked.count(), 0);
        return;
    }
    QCOMPARE(bot.asked.count(), 1);
    // The spy stores each signal's arguments as a QVariantList: the title, then the text.
    QCOMPARE(bot.asked.first(), (QVariantList{note[0], note[1]}));
}

void tst_Attention::activeWindowIsNotDisturbed()
{
    BackgroundBot bot;
    bot.f.bot->activateWindow();
    // With the bot's own window active, neither a whisper nor a naming line asks for attention.
    QVERIFY(QTest::qWaitForWindowActive(bot.f.bot.get()));
    Battlenet::DispatchLine("1004 WHISPER alice 0010 \"psst\"");
    Battlenet::DispatchLine("1005 TALK alice 0010 \"VantarisBot?\"");
    QCOMPARE(bot.asked.count(), 0);
}

// The bot's own editor in front is the operator working with the bot.
void tst_Attention::editorInFrontIsTheBot()
{
    BackgroundBot bot;
    // Triggering the Config menu opens a frmEdit that is a child of the bot; while it is in front,
    // the operator counts as working with the bot.
    bot.f.bot->mnuConfig->trigger();
    auto *editor = bot.f.bot->findChild<frmEdit *>();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QVERIFY(!bot.f.bot->isActiveWindow());
    Battlenet::DispatchLine("1004 WHISPER alice 0010 \"psst\"");
    QCOMPARE(bot.asked.count(), 0);
    editor->close();
}

void tst_Attention::notifyOffTurnsItOff_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("asked");
    // A missing key keeps notifying on. Section and key names match in any case, blanks around '='
    // are allowed, and "off" turns it off like 0.
    QTest::newRow("no key") << QByteArray() << 1;
    QTest::newRow("Notify=1") << QByteArray("[Options]\r\nNotify=1\r\n") << 1;
    QTest::newRow("Notify=0") << QByteArray("[Options]\r\nNotify=0\r\n") << 0;
    QTest::newRow("Notify=off") << QByteArray("[options]\r\nnotify = off\r\n") << 0;
}

void tst_Attention::notifyOffTurnsItOff()
{
    QFETCH(QByteArray, options);
    QFETCH(int, asked);
    BackgroundBot bot(options);
    QVERIFY(bot.inBackground());
    Battlenet::DispatchLine("1004 WHISPER alice 0010 \"psst\"");
    QCOMPARE(bot.asked.count(), asked);
}

QTEST_MAIN(tst_Attention)
#include "tst_attention.moc"
