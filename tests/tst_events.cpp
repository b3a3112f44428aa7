// What each chat event does to the log, the user list, the channel name and
// the window caption.
#include "LogonSummary.h"
#include "BotFixture.h"

#include "modules/Battlenet.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

using Segments = QList<RichTextBox::Segment>;
// Registers the segment list as a metatype, so it can be a QTest data column and be read back with
// QFETCH in logLines.
Q_DECLARE_METATYPE(Segments)

using namespace platform;

namespace {

// Hands raw text to Battlenet::ReceiveData, which takes several "\r\n"-ended lines in one call.
// Callers append the final "\r\n" because the data rows leave it off.
void receive(const QString &lines)
{
    Battlenet::ReceiveData(lines);
}

// The label as drawn, against a label of the same make that can only show
// plain text.
bool drawnAsPlainText(QLabel *label)
{
    // A throwaway label matched to the real one in size, font, palette, alignment and background,
    // so that the text format is the only difference left. If the real label had drawn
    // "<h1>Lobby</h1>" as a heading, the two grabs would differ.
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setText(label->text());
    plain.setFixedSize(label->size());
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    plain.setAlignment(label->alignment());
    plain.setAutoFillBackground(label->autoFillBackground());
    // Compares the two rendered widgets pixel for pixel.
    return plain.grab().toImage() == label->grab().toImage();
}

} // namespace

// Each slot builds its own BotFixture, so every row starts with an empty log and an empty user
// list.
class tst_Events : public QObject
{
    Q_OBJECT
private slots:
    void logLines_data();
    void logLines();
    void usersListed_data();
    void usersListed();
    void userLineForAListedName_data();
    void userLineForAListedName();
    void secondJoinThenLeave();
    void flagsUpdate_data();
    void flagsUpdate();
    void channelStartsAFreshList();
    void captionShowsTheNameKnownAtChannel();
    void serverTextIsNeverMarkup_data();
    void serverTextIsNeverMarkup();
};

// Each row is one server line without its "\r\n" and the exact coloured runs it must leave in the
// chat log. An empty list means the line writes nothing.
void tst_Events::logLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Segments>("log");

    QTest::newRow("join") << "1002 JOIN bob 0000 [CHAT]" << Segments{{"bob has joined the channel.\r\n", Green}};
    QTest::newRow("leave") << "1003 LEAVE bob 0000" << Segments{{"bob has left the channel.\r\n", Green}};
    QTest::newRow("whisper from") << "1004 WHISPER bob 0000 \"psst\""
                                  << Segments{{"<From: bob> ", Yellow}, {"psst\r\n", Grey}};
    // 1010 echoes a whisper the bot sent, so the label reads "<To:" in cyan where 1004 gives
    // "<From:" in yellow. The message stays grey in both.
    QTest::newRow("whisper to") << "1010 WHISPER bob 0000 \"back\"" << Segments{{"<To: bob> ", Cyan}, {"back\r\n", Grey}};
    QTest::newRow("broadcast") << "1006 BROADCAST \"Server going down\"" << Segments{{"Server going down\r\n", Red}};
    QTest::newRow("info 1016") << "1016 INFO \"one\"" << Segments{{"one\r\n", Yellow}};
    QTest::newRow("info 1018") << "1018 INFO \"two\"" << Segments{{"two\r\n", Yellow}};
    QTest::newRow("info 3000") << "3000 INFO \"three\"" << Segments{{"three\r\n", Yellow}};
    QTest::newRow("error") << "1019 ERROR \"No such user\"" << Segments{{"No such user\r\n", Red}};
    QTest::newRow("emote") << "1023 EMOTE bob 0000 \"waves\"" << Segments{{"<bob waves>\r\n", Yellow}};
    // The logged-on line carries the KeepingNothing text from LogonSummary.h inside the same blue
    // run.
    QTest::newRow("name") << "2010 NAME bot1" << Segments{{"Logged on as: bot1\r\n" + KeepingNothing, Blue}};
    QTest::newRow("channel") << "1007 CHANNEL \"Clan Test\"" << Segments{{"Joined Channel: Clan Test\r\n", Green}};
    // USER and flag-update lines only touch the user list. The list itself is checked in
    // usersListed and flagsUpdate.
    QTest::newRow("user line writes nothing") << "1001 USER bob 0000 [CHAT]" << Segments{};
    QTest::newRow("flags update writes nothing") << "1009 USER bob 0002" << Segments{};

    // Talk colours go by the flags: operator, representative, everyone else.
    QTest::newRow("talk 0002") << "1005 TALK op 0002 \"hi\"" << Segments{{"<op> hi\r\n", White}};
    // 0012 counts as an operator just as 0002 does, and 0010 below is treated like 0000.
    QTest::newRow("talk 0012") << "1005 TALK op 0012 \"hi\"" << Segments{{"<op> hi\r\n", White}};
    QTest::newRow("talk 0001") << "1005 TALK rep 0001 \"hi\"" << Segments{{"<rep> hi\r\n", Cyan}};
    QTest::newRow("talk 0010") << "1005 TALK al 0010 \"hi\"" << Segments{{"<al> ", Yellow}, {"hi\r\n", White}};
    QTest::newRow("talk 0000") << "1005 TALK al 0000 \"hi\"" << Segments{{"<al> ", Yellow}, {"hi\r\n", White}};
    // These rows pin the outcome for flags of other lengths: "00021" and "002" give the ordinary
    // yellow name, and "00012" gives the representative cyan.
    QTest::newRow("talk five characters, fourth 2")
        << "1005 TALK al 00021 \"hi\"" << Segments{{"<al> ", Yellow}, {"hi\r\n", White}};
    QTest::newRow("talk five characters, fourth 1") << "1005 TALK al 00012 \"hi\"" << Segments{{"<al> hi\r\n", Cyan}};
    QTest::newRow("talk three characters") << "1005 TALK al 002 \"hi\"" << Segments{{"<al> ", Yellow}, {"hi\r\n", White}};
}

void tst_Events::logLines()
{
    QFETCH(QString, line);
    QFETCH(Segments, log);
    BotFixture f;
    receive(line + "\r\n");
    // Segments compares text and colour run by run, so the right text in the wrong colour still
    // fails.
    QCOMPARE(f.bot->txtChannel->Segments(), log);
}

// Each entry reads as name, icon number and hex colour. The rows show the product choosing the
// icon (STAR 6, SEXP 9, D2XP 13, unknown 12) and 0010 giving 00ffff. 0002 replaces the icon with
// 1, while 0012 keeps 00ffff, and 0020 on a join gives 14.
void tst_Events::usersListed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("entry");
    QTest::newRow("user 0010 is yellow") << "1001 USER al 0010 [STAR]" << "al 6 00ffff";
    QTest::newRow("user 0000") << "1001 USER al 0000 [STAR]" << "al 6 ffffff";
    QTest::newRow("user 0002 operator") << "1001 USER op 0002 [CHAT]" << "op 1 ffffff";
    QTest::newRow("user 0012 operator, yellow") << "1001 USER op 0012 [CHAT]" << "op 1 00ffff";
    QTest::newRow("user three characters 001") << "1001 USER al 001 [SEXP]" << "al 9 00ffff";
    QTest::newRow("user unknown product") << "1001 USER al 0000 [XXXX]" << "al 12 ffffff";
    QTest::newRow("join 0010 is yellow") << "1002 JOIN al 0010 [D2XP]" << "al 13 00ffff";
    QTest::newRow("join 0020 squelched") << "1002 JOIN al 0020 [D2XP]" << "al 14 ffffff";
}

void tst_Events::usersListed()
{
    QFETCH(QString, line);
    QFETCH(QString, entry);
    BotFixture f;
    // "first" is listed before the row's line, so the expected order shows that both USER and JOIN
    // append after the existing entries.
    receive("1001 USER first 0000 [CHAT]\r\n" + line + "\r\n");
    QCOMPARE(UserListEntries(*f.bot), (QStringList{"first 2 ffffff", entry}));
}

// In the first row the 1009 line adds "me" to the list. The USER line that follows rewrites that
// same entry rather than adding another, taking its own flags 0010 and product CHAT, so the
// earlier 0002 leaves no operator icon.
void tst_Events::userLineForAListedName_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("list");

    // Listed beforehand: al (product icon), bob (product icon, yellow).
    QTest::newRow("flags update before the user line: one entry")
        << "1009 USER me 0002\r\n1001 USER me 0010 [CHAT]"
        << QStringList{"al 6 ffffff", "bob 10 00ffff", "me 2 00ffff"};
    // A USER line for a listed name rewrites that entry where it stands. bob goes from W2BN 10 in
    // 00ffff to STAR 6 in ffffff, since the new flags 0000 carry no 0010.
    QTest::newRow("replaced where it stands, yellow gone")
        << "1001 USER bob 0000 [STAR]" << QStringList{"al 6 ffffff", "bob 6 ffffff"};
    QTest::newRow("replaced where it stands, yellow given")
        << "1001 USER al 0010 [W2BN]" << QStringList{"al 10 00ffff", "bob 10 00ffff"};
    // Names match with case, so "BOB" does not replace "bob" but is appended as a new entry.
    QTest::newRow("name differing in case is another user")
        << "1001 USER BOB 0000 [CHAT]" << QStringList{"al 6 ffffff", "bob 10 00ffff", "BOB 2 ffffff"};
    // The JOIN appends a second bob ("bob 2 ffffff"). The USER line then rewrites the earlier
    // entry to representative icon 15, and the joined entry stays last.
    QTest::newRow("the first of two entries is replaced")
        << "1002 JOIN bob 0000 [CHAT]\r\n1001 USER bob 0001 [STAR]"
        << QStringList{"al 6 ffffff", "bob 15 ffffff", "bob 2 ffffff"};
}

void tst_Events::userLineForAListedName()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, list);
    BotFixture f;
    // Sets up the two entries every row assumes. The row's own lines come in a separate call.
    receive("1001 USER al 0000 [STAR]\r\n1001 USER bob 0010 [W2BN]\r\n");
    receive(lines + "\r\n");
    QCOMPARE(UserListEntries(*f.bot), list);
}

void tst_Events::secondJoinThenLeave()
{
    BotFixture f;
    // Two JOINs for bob give two entries, and amy, listed between them, keeps her place.
    receive("1002 JOIN bob 0000 [CHAT]\r\n1001 USER amy 0000 [CHAT]\r\n1002 JOIN bob 0001 [STAR]\r\n");
    QCOMPARE(UserListEntries(*f.bot), (QStringList{"bob 2 ffffff", "amy 2 ffffff", "bob 15 ffffff"}));
    // LEAVE matches "BOB" against "bob" regardless of case and removes only the first of the two
    // entries. USER and 1009 lines, by contrast, tell names apart by case.
    receive("1003 LEAVE BOB 0000\r\n");
    QCOMPARE(UserListEntries(*f.bot), (QStringList{"amy 2 ffffff", "bob 15 ffffff"}));
    // A LEAVE for a name that is not listed leaves the list alone but is still logged.
    receive("1003 LEAVE zed 0000\r\n");
    QCOMPARE(UserListEntries(*f.bot), (QStringList{"amy 2 ffffff", "bob 15 ffffff"}));
    // The log echoes each name exactly as the server sent it, hence "BOB" and "zed".
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("bob has joined the channel.\r\nbob has joined the channel.\r\n"
                                                       "BOB has left the channel.\r\nzed has left the channel.\r\n"));
}

// The starting list is al 6 00ffff, sq 14 ffffff and bob 10 ffffff. A 1009 line with 0000 or 0010
// leaves a product icon and the colour as they were. On the squelched entry it turns icon 14 into
// 12, not back into the product icon.
void tst_Events::flagsUpdate_data()
{
    QTest::addColumn<QString>("updates");
    QTest::addColumn<QStringList>("list");

    // Listed beforehand: al (product icon, yellow), sq (squelch mark), bob (product icon).
    QTest::newRow("plain flags keep a product icon")
        << "1009 USER al 0000" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 10 ffffff"};
    QTest::newRow("0010 keeps a product icon")
        << "1009 USER bob 0010" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 10 ffffff"};
    QTest::newRow("plain flags lift the squelch mark in place")
        << "1009 USER sq 0000" << QStringList{"al 6 00ffff", "sq 12 ffffff", "bob 10 ffffff"};
    QTest::newRow("0010 lifts the squelch mark too")
        << "1009 USER sq 0010" << QStringList{"al 6 00ffff", "sq 12 ffffff", "bob 10 ffffff"};
    // Operator, squelch and representative flags rewrite the entry in place with their own icon
    // and reset the colour to ffffff, so al loses 00ffff.
    QTest::newRow("operator replaces in place, yellow gone")
        << "1009 USER al 0002" << QStringList{"al 1 ffffff", "sq 14 ffffff", "bob 10 ffffff"};
    QTest::newRow("squelch replaces in place")
        << "1009 USER bob 0030" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 14 ffffff"};
    // Only the name and flags are read: the trailing "[W2BN] x" neither changes the icon nor adds
    // an entry.
    QTest::newRow("further fields are not read")
        << "1009 USER bob 0001 [W2BN] x" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 15 ffffff"};
    // A 1009 line for an unlisted name appends it, with icon 17 for 0004 and 12 for plain flags.
    QTest::newRow("unlisted user goes to the end")
        << "1009 USER dave 0004" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 10 ffffff", "dave 17 ffffff"};
    QTest::newRow("plain flags for an unlisted user add it too")
        << "1009 USER dave 0000" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 10 ffffff", "dave 12 ffffff"};
    // Once bob holds operator icon 1, a later 0000 keeps it; in these rows plain flags change only
    // a squelch mark.
    QTest::newRow("plain flags after operator keep the badge")
        << "1009 USER bob 0002\r\n1009 USER bob 0000" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 1 ffffff"};
    QTest::newRow("name differing in case is another user")
        << "1009 USER BOB 0002" << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 10 ffffff", "BOB 1 ffffff"};
    // The same first-of-two rule as for USER lines: the earlier bob becomes 15 and the joined bob
    // stays last with icon 2.
    QTest::newRow("the first of two entries is replaced")
        << "1002 JOIN bob 0000 [CHAT]\r\n1009 USER bob 0001"
        << QStringList{"al 6 00ffff", "sq 14 ffffff", "bob 15 ffffff", "bob 2 ffffff"};
}

void tst_Events::flagsUpdate()
{
    QFETCH(QString, updates);
    QFETCH(QStringList, list);
    BotFixture f;
    // The three entries described above. sq is listed with 0020, so it starts with squelch icon
    // 14.
    receive("1001 USER al 0010 [STAR]\r\n1001 USER sq 0020 [CHAT]\r\n1001 USER bob 0000 [W2BN]\r\n");
    receive(updates + "\r\n");
    QCOMPARE(UserListEntries(*f.bot), list);
}

void tst_Events::channelStartsAFreshList()
{
    BotFixture f;
    // Fills the list in one channel, so the next CHANNEL line has entries to discard.
    receive("1007 CHANNEL \"Lobby\"\r\n1001 USER al 0000 [CHAT]\r\n1001 USER bob 0000 [CHAT]\r\n");
    receive("1007 CHANNEL \"Clan Test\"\r\n");
    // A CHANNEL line empties the list and shows the new name in the column header, the channel
    // label and Battlenet::strChannel.
    QCOMPARE(f.bot->ChannelUsers->Count(), 0);
    QCOMPARE(f.bot->ChannelUsers->ColumnHeader(), QStringLiteral("Clan Test"));
    QCOMPARE(f.bot->ChannelName->text(), QStringLiteral("Clan Test"));
    QCOMPARE(Battlenet::strChannel, QStringLiteral("Clan Test"));
    receive("1001 USER carol 0000 [CHAT]\r\n");
    // Users that arrive after the switch start a new list from the top.
    QCOMPARE(UserListEntries(*f.bot), QStringList{"carol 2 ffffff"});
}

void tst_Events::captionShowsTheNameKnownAtChannel()
{
    BotFixture f;
    receive("1007 CHANNEL \"Lobby\"\r\n");
    // Before any NAME line the name slot between the separators is empty, hence the two spaces.
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT -  - :."));
    receive("2010 NAME bot1\r\n");
    QCOMPARE(f.bot->strName, QStringLiteral("bot1"));
    // NAME sets strName at once, but the caption is rebuilt only on a CHANNEL line, so the slot
    // stays empty until the next join.
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT -  - :."));
    receive("1007 CHANNEL \"Lobby\"\r\n");
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT - bot1 - :."));
    receive("2010 NAME bot1#2\r\n");
    // A later name change likewise waits for the next CHANNEL: the caption keeps "bot1" while
    // strName already holds "bot1#2".
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT - bot1 - :."));
    QCOMPARE(f.bot->strName, QStringLiteral("bot1#2"));
}

// Each row sends names and texts that look like HTML or entities. The log, given as plain text,
// and the list entries must hold them character for character, so "&amp;" stays five characters
// and is not turned into "&".
void tst_Events::serverTextIsNeverMarkup_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("list");

    QTest::newRow("channel name as a heading") << "1007 CHANNEL \"<h1>Lobby</h1>\""
                                               << "Joined Channel: <h1>Lobby</h1>\r\n" << QStringList{};
    QTest::newRow("channel name in red") << "1007 CHANNEL \"<font color=#ff0000>Lobby</font>\""
                                         << "Joined Channel: <font color=#ff0000>Lobby</font>\r\n" << QStringList{};
    QTest::newRow("user listed") << "1001 USER <b>bob</b> 0010 [CHAT]" << "" << QStringList{"<b>bob</b> 2 00ffff"};
    QTest::newRow("user joining and leaving")
        << "1002 JOIN <i>amy</i>&amp; 0000 [CHAT]\r\n1003 LEAVE <u>zed</u> 0000"
        << "<i>amy</i>&amp; has joined the channel.\r\n<u>zed</u> has left the channel.\r\n"
        << QStringList{"<i>amy</i>&amp; 2 ffffff"};
    // The name contains "[*]", which QWidget::setWindowTitle takes for the modified-window
    // placeholder and hides. Checking the native window title below shows whether it survives.
    QTest::newRow("logged-on name in the caption")
        << "2010 NAME <b>bot[*]</b>\r\n1007 CHANNEL \"Lobby\""
        << "Logged on as: <b>bot[*]</b>\r\n" + KeepingNothing + "Joined Channel: Lobby\r\n" << QStringList{};
    QTest::newRow("whispers") << "1004 WHISPER <b>al</b> 0000 \"<a href=\"x\">go</a>\"\r\n1010 WHISPER al 0000 \"<hr>\""
                              << "<From: <b>al</b>> <a href=\"x\">go</a>\r\n<To: al> <hr>\r\n" << QStringList{};
    QTest::newRow("talk") << "1005 TALK <s>al</s> 0000 \"<img src=x> &lt;\""
                          << "<<s>al</s>> <img src=x> &lt;\r\n" << QStringList{};
    QTest::newRow("broadcast and error") << "1006 BROADCAST \"<h1>down</h1>\"\r\n1019 ERROR \"<b>no</b>\""
                                         << "<h1>down</h1>\r\n<b>no</b>\r\n" << QStringList{};
    QTest::newRow("information") << "1016 INFO \"<i>a</i>\"\r\n1018 INFO \"<br>b\"\r\n3000 INFO \"<p>c\""
                                 << "<i>a</i>\r\n<br>b\r\n<p>c\r\n" << QStringList{};
    QTest::newRow("emote") << "1023 EMOTE <b>al</b> 0000 \"<tt>waves</tt>\""
                           << "<<b>al</b> <tt>waves</tt>>\r\n" << QStringList{};
}

void tst_Events::serverTextIsNeverMarkup()
{
    QFETCH(QString, lines);
    QFETCH(QString, log);
    QFETCH(QStringList, list);
    BotFixture f;
    f.bot->winId(); // a real window, so that the title as shown can be read
    receive(lines + "\r\n");

    QCOMPARE(f.bot->txtChannel->Text(), log);
    QCOMPARE(UserListEntries(*f.bot), list);
    // The channel label must draw its text literally, even "<font color=#ff0000>Lobby</font>".
    QVERIFY(drawnAsPlainText(f.bot->ChannelName));
    QCOMPARE(f.bot->ChannelName->text(), Battlenet::strChannel);
    // With no channel joined, the title must be the fixture's Caption(). After a CHANNEL line it
    // is built from strName, so "<b>bot[*]</b>" must appear whole in the title the window system
    // received.
    QCOMPARE(f.bot->windowHandle()->title(),
             Battlenet::strChannel.isEmpty() ? f.bot->Caption()
                                             : ".: - VaNTaRiS`CHaT - " + f.bot->strName + " - :.");
}

// QTEST_MAIN creates the QApplication that the widgets and grabs need.
QTEST_MAIN(tst_Events)
#include "tst_events.moc"
