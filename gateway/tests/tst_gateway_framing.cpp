/*
 * Tests how LineFramer cuts bytes that arrive in arbitrary chunks into lines. Each row feeds its
 * chunks in turn to one framer and compares the lines it returns, with refused lines shown as a
 * marker. The rows pin down that CR, LF and CR LF each end a line, and that a line over the limit
 * is refused once with its remainder dropped. A separate test checks that an endless line keeps
 * the buffer within its limit.
 */
#include "LineFramer.h"

#include <QTest>

class TestGatewayFraming : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void overlongStaysBounded();
};

namespace {
const QByteArray Overlong = "<overlong>";
}

void TestGatewayFraming::lines_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("expected");

    const QByteArray max(LineFramer::DefaultLimit, 'x');
    QTest::newRow("CR LF") << QByteArrayList{"a\r\nb\r\n"} << QByteArrayList{"a", "b"};
    QTest::newRow("LF") << QByteArrayList{"a\nb\n"} << QByteArrayList{"a", "b"};
    QTest::newRow("CR") << QByteArrayList{"a\rb\r"} << QByteArrayList{"a", "b"};
    // The CR that closes the first chunk already ends "a", so the framer must remember it across
    // feed calls and swallow the LF that opens the next chunk instead of ending an empty line.
    QTest::newRow("CR LF split across reads") << QByteArrayList{"a\r", "\nb\r", "\n"} << QByteArrayList{"a", "b"};
    QTest::newRow("LF CR is two ends") << QByteArrayList{"a\n\rb\n"} << QByteArrayList{"a", "", "b"};
    QTest::newRow("CR CR is two ends") << QByteArrayList{"a\r\rb\n"} << QByteArrayList{"a", "", "b"};
    QTest::newRow("empty lines") << QByteArrayList{"\r\n\r\n"} << QByteArrayList{"", ""};
    QTest::newRow("line in pieces, unended tail kept")
        << QByteArrayList{"ab", "c\nde"} << QByteArrayList{"abc"};
    QTest::newRow("binary bytes pass") << QByteArrayList{QByteArray("\0\xff\x01\n", 4)}
                                       << QByteArrayList{QByteArray("\0\xff\x01", 3)};
    QTest::newRow("longest line taken") << QByteArrayList{max + "\n"} << QByteArrayList{max};
    // The limit plus two bytes gives one overlong entry and nothing of "yz". The CR LF after it
    // still ends only that line, so "ok" follows directly.
    QTest::newRow("one byte more refused, rest of it dropped")
        << QByteArrayList{max + "yz\r\nok\r\n"} << QByteArrayList{Overlong, "ok"};
    QTest::newRow("overlong across reads")
        << QByteArrayList{max, "y", QByteArray(9000, 'z'), "\nok\n"} << QByteArrayList{Overlong, "ok"};
}

void TestGatewayFraming::lines()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, expected);
    LineFramer framer;
    QByteArrayList got;
    for (const QByteArray &chunk : chunks)
        for (const LineFramer::Line &line : framer.feed(chunk))
            got << (line.overlong ? Overlong : line.text);
    QCOMPARE(got, expected);
}

void TestGatewayFraming::overlongStaysBounded()
{
    LineFramer framer(16);
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
        for (const LineFramer::Line &line : framer.feed(QByteArray(1000, 'q')))
            refused += line.overlong ? 1 : 0;
        QVERIFY(framer.buffered() <= 16);
    }
    // Limit 16 is passed in the first feed. The 999 feeds after it extend the same unended line
    // and must not report it again.
    QCOMPARE(refused, 1);
}

QTEST_GUILESS_MAIN(TestGatewayFraming)
#include "tst_gateway_framing.moc"
