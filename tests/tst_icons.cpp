// The user-list icon chosen for a product code and a flags text.
#include "modules/Battlenet2.h"

#include <QTest>

// Calls the two static mapping functions directly, so no bot or window is built.
class tst_Icons : public QObject
{
    Q_OBJECT
private slots:
    void iconForUser_data();
    void iconForUser();
    void iconForFlags_data();
    void iconForFlags();
};

void tst_Icons::iconForUser_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("icon");

    // Each known bracketed product code with plain flags 0000, and the icon it must give.
    const QList<std::pair<const char *, int>> products{
        {"[CHAT]", 2}, {"[DRTL]", 3}, {"[DSHR]", 4}, {"[D2XP]", 13}, {"[STAR]", 6}, {"[SEXP]", 9},
        {"[SSHR]", 7}, {"[W2BN]", 10}, {"[D2DV]", 5}, {"[JSTR]", 11}, {"[BRX]", 14},
    };
    for (const auto &[product, icon] : products)
        QTest::addRow("%s plain", product) << product << "0000" << icon;

    // The product must match exactly, brackets and upper case included; anything else, even an
    // empty code, gives 12.
    QTest::newRow("unknown product") << "[WAR3]" << "0000" << 12;
    QTest::newRow("empty product") << "" << "0000" << 12;
    QTest::newRow("product in other case") << "[chat]" << "0000" << 12;
    QTest::newRow("product without brackets") << "CHAT" << "0000" << 12;
    // Flags override the product icon: 0002 and 0012 give 1, 0020 and 0030 give 14, 0001 gives 15,
    // and 0004 and 0024 give 17. 0010 keeps the product icon.
    QTest::newRow("chat, 0010") << "[CHAT]" << "0010" << 2;
    QTest::newRow("chat, operator") << "[CHAT]" << "0002" << 1;
    QTest::newRow("star, squelched 20") << "[STAR]" << "0020" << 14;
    QTest::newRow("star, squelched 30") << "[STAR]" << "0030" << 14;
    QTest::newRow("w2bn, representative") << "[W2BN]" << "0001" << 15;
    QTest::newRow("w2bn, speaker") << "[W2BN]" << "0004" << 17;
    QTest::newRow("w2bn, 0012 operator") << "[W2BN]" << "0012" << 1;
    QTest::newRow("w2bn, 0024 speaker") << "[W2BN]" << "0024" << 17;
    QTest::newRow("brx keeps the squelch mark") << "[BRX]" << "0010" << 14;
    // Flags shorter than four characters, or empty, leave the product icon. Five characters still
    // read as operator or squelch.
    QTest::newRow("three-character flags") << "[STAR]" << "002" << 6;
    QTest::newRow("empty flags") << "[SEXP]" << "" << 9;
    QTest::newRow("five characters, fourth is 2") << "[CHAT]" << "00021" << 1;
    QTest::newRow("squelch with a fifth character") << "[CHAT]" << "00200" << 14;
}

void tst_Icons::iconForUser()
{
    QFETCH(QString, product);
    QFETCH(QString, flags);
    QFETCH(int, icon);
    QCOMPARE(Battlenet2::IconForUser(product, flags), qint16(icon));
}

void tst_Icons::iconForFlags_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("icon");
    // Without a product, plain flags and any pattern not listed (0003, too short, empty) give 12.
    QTest::newRow("0000") << "0000" << 12;
    QTest::newRow("0010") << "0010" << 12;
    QTest::newRow("0002 operator") << "0002" << 1;
    QTest::newRow("0020 squelched") << "0020" << 14;
    QTest::newRow("0030 squelched") << "0030" << 14;
    QTest::newRow("0001 representative") << "0001" << 15;
    QTest::newRow("0004 speaker") << "0004" << 17;
    QTest::newRow("0003") << "0003" << 12;
    QTest::newRow("002 too short") << "002" << 12;
    QTest::newRow("empty") << "" << 12;
}

void tst_Icons::iconForFlags()
{
    QFETCH(QString, flags);
    QFETCH(int, icon);
    QCOMPARE(Battlenet2::IconForFlags(flags), qint16(icon));
}

// The functions under test need no QApplication.
QTEST_APPLESS_MAIN(tst_Icons)
#include "tst_icons.moc"
