// The socket and list view controls the modules are built on.
#include "ScriptedGateway.h"

#include "platform/ListViewControl.h"
#include "platform/ShownName.h"
#include "platform/SocketControl.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

// Qt Test runs each private slot as a test function, and a slot ending in _data supplies named
// rows of input to the slot of the same name without that suffix.
class tst_Controls : public QObject
{
    Q_OBJECT
private slots:
    void socketTalksBothWays();
    void socketCloseRaisesNoEvent();
    void socketPeerCloseRaisesClose();
    void socketRefusedHostReportsError_data();
    void socketRefusedHostReportsError();
    void socketDecodesWholeLines_data();
    void socketDecodesWholeLines();
    void socketSendsUtf8();
    void listPositionsFromOne();
    void listErrors();
    void listFindAndSelection();
    void listHandleOfARemovedEntryFails();
    void listFullRefusesEntries();
    void listLongNamesShownCut();
    void listFindsTheFirstInPlace();
    void listMeasuresAgain_data();
    void listMeasuresAgain();
};

namespace {
// Shared setup for the socket tests: it brings the socket to the connected state and makes sure
// the gateway has taken the client before any data is exchanged.
void connectTo(SocketControl &socket, ScriptedGateway &gateway)
{
    QVERIFY(gateway.listen());
    QSignalSpy connected(&socket, &SocketControl::Connected);
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = 6112;
    socket.Connect();
    // The connection does not finish inside Connect, but the socket must already have left the
    // closed state when Connect returns.
    QVERIFY(socket.State() != SocketControl::sckClosed);
    QVERIFY(connected.wait());
    // 7 is the state the socket reports once Connected has fired; the other tests compare against
    // it to tell whether the link is still up.
    QCOMPARE(socket.State(), 7);
    QVERIFY(gateway.waitForClient());
}
} // namespace

void tst_Controls::socketTalksBothWays()
{
    ScriptedGateway gateway;
    SocketControl socket;
    connectTo(socket, gateway);

    // Two separate sends must reach the gateway as one byte stream in the order they were sent,
    // with nothing added between them.
    socket.SendData(QString::fromLatin1("\x03\x04") + "bot1\r\n");
    socket.SendData("/join Lobby\r\n");
    // Waiting for the last line is enough, because the first send is already in the stream ahead
    // of it.
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(gateway.received(), QByteArray("\x03\x04" "bot1\r\n/join Lobby\r\n"));

    QSignalSpy arrival(&socket, &SocketControl::DataArrival);
    // The gateway sends UTF-8 bytes and adds the line end; GetData must return them decoded, with
    // that line end kept.
    gateway.sendLine("1005 TALK alice 0010 \"h\xc3\xa9llo\"");
    QVERIFY(arrival.wait());
    QCOMPARE(socket.GetData(), QStringLiteral("1005 TALK alice 0010 \"h\u00e9llo\"\r\n"));
    // One GetData call drains everything buffered, so a second call with no new arrival returns an
    // empty string.
    QCOMPARE(socket.GetData(), QString());
}

void tst_Controls::socketCloseRaisesNoEvent()
{
    ScriptedGateway gateway;
    SocketControl socket;
    connectTo(socket, gateway);
    QSignalSpy closed(&socket, &SocketControl::Closed);
    QSignalSpy error(&socket, &SocketControl::Error);
    // A Close the socket asks for itself raises neither Closed nor Error, and the state drops to 0
    // at once.
    socket.Close();
    QCOMPARE(socket.State(), 0);
    socket.Close(); // closing a closed socket is harmless
    // The short wait lets any queued signal be delivered, so a late Closed or Error would still be
    // counted.
    QTest::qWait(100);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(error.count(), 0);
}

void tst_Controls::socketPeerCloseRaisesClose()
{
    ScriptedGateway gateway;
    SocketControl socket;
    connectTo(socket, gateway);
    QSignalSpy closed(&socket, &SocketControl::Closed);
    QSignalSpy error(&socket, &SocketControl::Error);
    // When the gateway drops the link, Closed fires and Error does not, so users of the socket can
    // tell a remote close from a failure.
    gateway.closeClient();
    QVERIFY(closed.wait());
    QCOMPARE(error.count(), 0);
    QVERIFY(socket.State() != 7);
}

void tst_Controls::socketRefusedHostReportsError_data()
{
    QTest::addColumn<QString>("host");
    // All three hosts fail in different ways: an empty name, a name that cannot resolve, and a
    // local port that no one is listening on.
    QTest::newRow("empty host") << "";
    QTest::newRow("malformed host") << "no such host..invalid";
    QTest::newRow("nobody listening") << "127.0.0.1";
}

void tst_Controls::socketRefusedHostReportsError()
{
    QFETCH(QString, host);
    SocketControl socket;
    QSignalSpy error(&socket, &SocketControl::Error);
    socket.RemoteHost = host;
    socket.RemotePort = 6112;
    socket.Connect();
    // The failure is always reported later from the event loop, never while Connect is still
    // running, even when the host is empty.
    QCOMPARE(error.count(), 0); // never inside Connect itself
    QVERIFY(error.wait(10000));
    // The error is raised exactly once, and its second argument carries a description that is not
    // empty.
    QCOMPARE(error.count(), 1);
    QVERIFY(!error.at(0).at(1).toString().isEmpty());
    QCOMPARE(socket.State(), int(SocketControl::sckError));
    // Close also takes the socket out of the error state and back to 0.
    socket.Close();
    QCOMPARE(socket.State(), 0);
}

void tst_Controls::socketDecodesWholeLines_data()
{
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QString>("taken");
    // Reading stops partway through a character. The first read has no line end, so GetData
    // returns nothing, and the split bytes are decoded only once the line is whole.
    QTest::newRow("character split between reads") << QByteArrayList{"caf\xc3", "\xa9\r\n"} << "caf\u00e9\r\n";
    // Each finished line is decoded on its own. The first line holds a byte that is not valid
    // UTF-8, so the whole line, including the bytes from the earlier read, is decoded as
    // Windows-1252. The second line is valid UTF-8 and is decoded as UTF-8.
    QTest::newRow("Windows-1252 line split after its UTF-8 part")
        << QByteArrayList{"1005 TALK J\xc3\xb6rg", " 0000 \"\x80 5\"\r\n1005 TALK J\xc3\xb6rg 0000 \"\xe2\x82\xac 5\"\r\n"}
        << "1005 TALK J\u00c3\u00b6rg 0000 \"\u20ac 5\"\r\n1005 TALK J\u00f6rg 0000 \"\u20ac 5\"\r\n";
    // Text after the last line end is held back and left out of what GetData returns.
    QTest::newRow("unfinished line kept back") << QByteArrayList{"a\r\nb"} << "a\r\n";
}

void tst_Controls::socketDecodesWholeLines()
{
    QFETCH(QByteArrayList, sent);
    QFETCH(QString, taken);
    ScriptedGateway gateway;
    SocketControl socket;
    connectTo(socket, gateway);
    QSignalSpy arrival(&socket, &SocketControl::DataArrival);
    QString text;
    for (const QByteArray &bytes : sent) {
        gateway.send(bytes);
        // DataArrival fires for every read, even one that completes no line, so the loop waits
        // once per chunk sent.
        QVERIFY(arrival.wait());
        text += socket.GetData();
    }
    QCOMPARE(text, taken);
}

void tst_Controls::socketSendsUtf8()
{
    ScriptedGateway gateway;
    SocketControl socket;
    connectTo(socket, gateway);
    socket.SendData(QStringLiteral("J\u00f6rg \u20ac\r\n"));
    QVERIFY(gateway.waitForReceived("\r\n"));
    QCOMPARE(gateway.received(), QByteArray("J\xc3\xb6rg \xe2\x82\xac\r\n"));
}

void tst_Controls::listPositionsFromOne()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    // Add inserts at a position counted from 1, in front of the entry already there. Here "b" is
    // added first, "a" goes in front of it, and "c" is appended at position 3.
    list.Add(1, "b", 2);
    list.Add(1, "a", 3);
    list.Add(3, "c", 4);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Item(1).Text(), QStringLiteral("a"));
    QCOMPARE(list.Item(2).Text(), QStringLiteral("b"));
    QCOMPARE(list.Item(3).SmallIcon(), 4);
    QCOMPARE(list.Item(3).Index(), 3);
    // Removing an entry moves the entries after it down by one position, and their Index values
    // change to match.
    list.Remove(1);
    QCOMPARE(list.Item(1).Text(), QStringLiteral("b"));
    QCOMPARE(list.Item(2).Index(), 2);
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

void tst_Controls::listErrors()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    list.Add(1, "a", 1);
    // Positions run from 1 to Count; 0 and Count+1 both throw.
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Item(0));
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Item(2));
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Remove(2));
    // Add accepts at most Count+1, which appends. With one entry, position 3 throws.
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Add(3, "x", 1));
    // A failed search returns no entry rather than throwing, but asking that empty result for its
    // Index throws.
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.FindItem("nobody").Index());
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.SelectedItem().Text());
    // A ListItem refers to a live entry, so once the entry is removed, reading through the old
    // handle throws.
    ListItem gone = list.Item(1);
    list.Remove(1);
    QVERIFY_THROWS_EXCEPTION(ListViewError, gone.Text());
}

void tst_Controls::listFindAndSelection()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    list.Add(1, "alice", 2);
    list.Add(2, "Bob", 2);
    list.Add(3, "bob", 2);
    // FindItem ignores case and returns the first match in list order, so "BOB" finds "Bob" at
    // position 2 before "bob" at 3. It matches only whole names, so "bo" finds nothing.
    QCOMPARE(list.FindItem("BOB").Index(), 2);
    QVERIFY(list.FindItem("bo").IsNothing());
    list.SetColumnHeader("Lobby");
    QCOMPARE(tree.headerItem()->text(0), QStringLiteral("Lobby"));
    // Selection is read from the tree's current item: the third top-level item, which sits at
    // position 3.
    tree.setCurrentItem(tree.topLevelItem(2));
    QCOMPARE(list.SelectedItem().Index(), 3);
}

void tst_Controls::listHandleOfARemovedEntryFails()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    list.Add(1, "keep", 1);
    // The entry made right after a removal may well take the removed one's
    // memory; the old handle must not find it.
    for (int round = 0; round < 20; ++round) {
        list.Add(2, "old", 1);
        const ListItem old = list.Item(2);
        list.Remove(2);
        list.Add(2, "new", 3);
        QVERIFY_THROWS_EXCEPTION(ListViewError, old.Text());
        QVERIFY_THROWS_EXCEPTION(ListViewError, old.Index());
        list.Remove(2);
    }
    // Clear also invalidates handles, even when a new entry then takes the handle's old position
    // 1.
    const ListItem kept = list.Item(1);
    list.Clear();
    list.Add(1, "after clear", 1);
    QVERIFY_THROWS_EXCEPTION(ListViewError, kept.SmallIcon());
}

void tst_Controls::listFullRefusesEntries()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    // The list accepts up to MaxCount entries. One more throws, and the list is left as it was.
    for (int i = 1; i <= ListViewControl::MaxCount; ++i)
        list.Add(i, QString::number(i), 1);
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Add(1, "one too many", 1));
    QCOMPARE(list.Count(), ListViewControl::MaxCount);
    QCOMPARE(list.Item(1).Text(), QStringLiteral("1"));
    list.Remove(1);
    list.Add(1, "room again", 1);
    QCOMPARE(list.Item(1).Text(), QStringLiteral("room again"));

    // Few entries, but huge names.
    list.Clear();
    // The second limit is on the total length of all names: two entries of half the limit each
    // leave no room for one more character.
    const QString half(ListViewControl::MaxTotalText / 2, u'h');
    list.Add(1, half, 1);
    list.Add(2, half, 1);
    QVERIFY_THROWS_EXCEPTION(ListViewError, list.Add(3, "x", 1));
    list.Remove(1);
    // Removing one of the long names frees its length, so a short name can be added again.
    list.Add(2, "x", 1);
    QCOMPARE(list.Count(), 2);
}

void tst_Controls::listLongNamesShownCut()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    const QString name(100000, u'n');
    // What the tree shows is cut to MaxShownName characters followed by an ellipsis, for rows and
    // for the header alike.
    const QString shown = QString(platform::MaxShownName, u'n') + QChar(0x2026);
    list.Add(1, name, 1);
    list.SetColumnHeader(name);
    QCOMPARE(tree.topLevelItem(0)->text(0), shown);
    QCOMPARE(tree.headerItem()->text(0), shown);
    // The whole name is what the list answers with and searches by.
    QCOMPARE(list.Item(1).Text(), name);
    QCOMPARE(list.ColumnHeader(), name);
    QCOMPARE(list.FindItem(name).Index(), 1);
    // Searches match only the full stored name, never the shortened text on screen.
    QVERIFY(list.FindItem(shown).IsNothing());
}

// Names are found through an index; what it answers must be what reading
// the entries in order would: the first in place, not the first added.
void tst_Controls::listFindsTheFirstInPlace()
{
    QTreeWidget tree;
    ListViewControl list(&tree);
    list.Add(1, "bob", 1);
    list.Add(1, "Bob", 1);
    list.Add(3, "BOB", 1);
    // Positions after these adds are Bob, bob, BOB, Jörg, because "Bob" was inserted in front of
    // "bob".
    list.Add(4, QStringLiteral("J\u00f6rg"), 1);
    QCOMPARE(list.FindItem("bob").Index(), 1);
    // FindExactly compares with case, so it skips "Bob" and returns "bob" at position 2.
    QCOMPARE(list.FindExactly("bob").Index(), 2);
    QCOMPARE(list.FindExactly("BOB").Index(), 3);
    QVERIFY(list.FindExactly("bOb").IsNothing());
    // Ignoring case also works beyond ASCII: "JÖRG" finds "Jörg".
    QCOMPARE(list.FindItem(QStringLiteral("J\u00d6RG")).Index(), 4);

    // The list is now bob, BOB, Jörg. The case-blind match for "BOB" is "bob" at position 1, and
    // no entry spelled "Bob" is left.
    list.Remove(1);
    QCOMPARE(list.FindItem("BOB").Index(), 1);
    QVERIFY(list.FindExactly("Bob").IsNothing());
    // Removing "bob" leaves BOB, Jörg, so the case-blind search now returns "BOB", which has moved
    // to position 1.
    list.Remove(list.FindExactly("bob").Index());
    QCOMPARE(list.FindItem("bob").Index(), 1);
    QCOMPARE(list.FindItem("bob").Text(), QStringLiteral("BOB"));

    list.Clear();
    // After Clear, the search index must be empty as well, and it must find entries added
    // afterwards.
    QVERIFY(list.FindItem("bob").IsNothing());
    list.Add(1, "bob", 1);
    QCOMPARE(list.FindExactly("bob").Index(), 1);
}

void tst_Controls::listMeasuresAgain_data()
{
    QTest::addColumn<bool>("newFont");
    // Each row makes a different change that should make the header taller: a larger font for the
    // whole tree, or a header text of two lines.
    QTest::newRow("a larger font") << true;
    QTest::newRow("a header of two lines") << false;
}

// The header and the rows keep their measured size while nothing they show
// changes; a change that makes them taller is measured again.
void tst_Controls::listMeasuresAgain()
{
    QFETCH(bool, newFont);
    QTreeWidget tree;
    ListViewControl list(&tree);
    list.SetColumnHeader("Lobby");
    list.Add(1, "alice", 1);
    tree.show();
    // The sizes are measured only after show, so both heights are real layout values to compare
    // against.
    const int header = tree.header()->sizeHint().height();
    const int row = tree.visualItemRect(tree.topLevelItem(0)).height();
    QVERIFY(header > 0 && row > 0);
    if (newFont) {
        QFont large = tree.font();
        large.setPointSizeF(large.pointSizeF() * 3);
        tree.setFont(large);
        // QTRY_VERIFY retries while events are processed, which gives the tree time to lay out its
        // rows again with the new font.
        QTRY_VERIFY(tree.visualItemRect(tree.topLevelItem(0)).height() > row);
    } else {
        list.SetColumnHeader("Lobby\nBack Room");
    }
    // In both cases the header must report a taller size hint than the one measured before the
    // change.
    QVERIFY(tree.header()->sizeHint().height() > header);
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
