// Reading received lines and the data files: each line UTF-8 when it is valid
// UTF-8, else Windows-1252, and a line is decided only once it is whole.
#include "platform/LineDecoder.h"
#include "platform/TextDecoding.h"

#include <QTest>

using platform::LineDecoder;

// Each slot checks one rule of decoding. Single lines and blocks go through the free functions,
// and split reads go through LineDecoder, whose held bytes must drain to zero once a line end
// arrives.
class tst_Decoding : public QObject
{
    Q_OBJECT
private slots:
    void decodeLine_data();
    void decodeLine();
    void linesDecidedOneByOne();
    void textFileDropsByteOrderMark();
    void feedDecidesWholeLines_data();
    void feedDecidesWholeLines();
    void lineWithoutEndIsHandedOnInBoundedMemory();
};

// Rows pair raw bytes with the expected text. Valid UTF-8 decodes as UTF-8. Any invalid sequence
// (truncated, overlong, surrogate or past U+10FFFF) turns the whole line into Windows-1252, while
// U+FEFF and NUL pass through unchanged.
void tst_Decoding::decodeLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("1005 TALK bob 0000 \"hi\"\r\n") << "1005 TALK bob 0000 \"hi\"\r\n";
    QTest::newRow("UTF-8") << QByteArray("J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80") << "J\u00f6rg \u20ac \U0001F600";
    QTest::newRow("Latin-1 letters") << QByteArray("J\xf6rg caf\xe9") << "J\u00f6rg caf\u00e9";
    QTest::newRow("Windows-1252 0x80 to 0x9F")
        << QByteArray("\x80\x82\x85\x8a\x8c\x91\x92\x93\x94\x96\x97\x99\x9f")
        << QStringLiteral("\u20ac\u201a\u2026\u0160\u0152\u2018\u2019\u201c\u201d\u2013\u2014\u2122\u0178");
    // The bytes that Windows-1252 leaves unassigned come out as the C1 control with the same
    // value; they are not dropped or replaced.
    QTest::newRow("unassigned bytes as controls") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                                   << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("one bad byte makes the whole line Windows-1252")
        << QByteArray("na\xc3\xafve \xff") << QStringLiteral("na\u00c3\u00afve \u00ff");
    QTest::newRow("truncated sequence") << QByteArray("caf\xc3") << QStringLiteral("caf\u00c3");
    QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << QStringLiteral("\u00c0\u00af");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\u00ed\u00a0\u20ac");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\u00f4\u0090\u20ac\u20ac");
    // U+10FFFF is the highest value that still counts as valid UTF-8, in contrast with the row
    // just above it.
    QTest::newRow("highest character") << QByteArray("\xf4\x8f\xbf\xbf") << QString::fromUcs4(U"\U0010FFFF");
    QTest::newRow("U+FEFF at the start kept") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << QStringLiteral("\ufeff\ufeffx");
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

void tst_Decoding::decodeLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(platform::DecodeLine(bytes), text);
    // Ties validity to decoding. A line is valid exactly when decoding it and encoding the text
    // back as UTF-8 gives the same bytes, so every fallback row must fail IsValidUtf8.
    QCOMPARE(platform::IsValidUtf8(bytes), platform::DecodeLine(bytes).toUtf8() == bytes);
}

// A name typed in an old client and the same name typed in a new one read
// the same, also inside one block.
void tst_Decoding::linesDecidedOneByOne()
{
    // Each line in the block gets its own choice. The first and third fall back to Windows-1252,
    // the second is UTF-8, and the last is decided even though it has no line end.
    const QByteArray bytes("J\xf6rg\r\nJ\xc3\xb6rg\r\n\x93quoted\x94\nlast \xe2\x82\xac");
    QCOMPARE(platform::DecodeLines(bytes), QStringLiteral("J\u00f6rg\r\nJ\u00f6rg\r\n\u201cquoted\u201d\nlast \u20ac"));
}

void tst_Decoding::textFileDropsByteOrderMark()
{
    // The mark is removed only from the start of the file. Its second line is not valid UTF-8 yet
    // is still read, so a file is also decided line by line.
    QCOMPARE(platform::DecodeTextFile("\xef\xbb\xbf" "caf\xc3\xa9\r\ncaf\xe9"), QStringLiteral("caf\u00e9\r\ncaf\u00e9"));
    // A file that holds only the mark decodes to empty text.
    QCOMPARE(platform::DecodeTextFile("\xef\xbb\xbf"), QString());
}

// Each row lists successive reads and the text Feed must return for each one. An empty entry means
// the read was only held because no line end had arrived yet.
void tst_Decoding::feedDecidesWholeLines_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("taken");

    QTest::newRow("character split between reads")
        << QByteArrayList{"caf\xc3", "\xa9\r\n"} << QStringList{"", "caf\u00e9\r\n"};
    QTest::newRow("line decided whole, not by its first read")
        << QByteArrayList{"na\xc3\xaf", "ve \xff\r\n"} << QStringList{"", "na\u00c3\u00afve \u00ff\r\n"};
    QTest::newRow("both kinds in one read")
        << QByteArrayList{"J\xf6rg\r\nJ\xc3\xb6rg\r\n"} << QStringList{"J\u00f6rg\r\nJ\u00f6rg\r\n"};
    // A CR alone does not end a line. The read ending in CR returns nothing, and the line is
    // handed on only when the LF comes.
    QTest::newRow("start of the next line held back")
        << QByteArrayList{"a\r\nb\xc3", "\xa9\r", "\n"} << QStringList{"a\r\n", "", "b\u00e9\r\n"};
}

void tst_Decoding::feedDecidesWholeLines()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, taken);
    LineDecoder decoder;
    for (qsizetype i = 0; i < reads.size(); ++i)
        QCOMPARE(decoder.Feed(reads[i]), taken[i]);
    // Every row ends its last line, so no bytes may remain held.
    QCOMPARE(decoder.HeldBytes(), 0);
}

// Bytes that never end a line: they are handed on in pieces, no character is
// cut in two, and no more than the bound waits at any time.
void tst_Decoding::lineWithoutEndIsHandedOnInBoundedMemory()
{
    LineDecoder decoder;
    const QByteArray piece = QByteArray("\xe2\x82\xac").repeated(1000) + "x"; // odd length: cuts fall mid-character
    QString text;
    qsizetype fed = 0;
    // 200 pieces of 3001 bytes each, 600200 in all, with no line end. Each Feed may return a part,
    // and the held count is checked after every call.
    for (int i = 0; i < 200; ++i) {
        text += decoder.Feed(piece);
        fed += piece.size();
        QVERIFY(decoder.HeldBytes() <= LineDecoder::MaxHeldBytes);
    }
    // Checks the test itself: enough must be fed that a decoder keeping everything would pass the
    // bound several times over.
    QVERIFY(fed > 4 * LineDecoder::MaxHeldBytes);
    text += decoder.Feed("\r\n");
    QCOMPARE(decoder.HeldBytes(), 0);
    // The parts join back into every U+20AC character whole, which shows no cut split a multi-byte
    // sequence; the final CR LF ends the line and empties the decoder.
    QCOMPARE(text, (QString(1000, QChar(0x20ac)) + u'x').repeated(200) + QStringLiteral("\r\n"));
}

QTEST_GUILESS_MAIN(tst_Decoding)
#include "tst_decoding.moc"
