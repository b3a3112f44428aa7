/*
 * Checks the bundled pictures: fixed sizes for the banner, the list background and an 80 by 80
 * window icon, and 18 chat icons. Each icon must be opaque, show the mask colour somewhere and
 * draw something else, and no two icons may be identical.
 */
#include "art/Art.h"

#include <QImage>
#include <QSet>
#include <QTest>

class tst_Art : public QObject
{
    Q_OBJECT

private slots:
    void pictureSizes();
    void chatIcons_data();
    void chatIcons();
    void chatIconsAreAllDifferent();
};

void tst_Art::pictureSizes()
{
    QCOMPARE(Art::Banner().size(), QSize(601, 154));
    QCOMPARE(Art::ListBackground().size(), QSize(640, 480));
    const QIcon icon = Art::WindowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(80, 80)));
    QCOMPARE(icon.pixmap(80, 80).size(), QSize(80, 80));
}

void tst_Art::chatIcons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    for (int i = 1; i <= 18; ++i)
        QTest::addRow("image %d", i) << i << QSize(28, i == 13 ? 15 : 14);
}

// The image list only knows the mask colour: an icon must be opaque, show
// the mask where it is clear, and draw something elsewhere.
void tst_Art::chatIcons()
{
    QFETCH(int, index);
    QFETCH(QSize, size);
    const QList<QPixmap> icons = Art::ChatIcons();
    QCOMPARE(icons.size(), 18);
    const QImage image = icons[index - 1].toImage();
    QCOMPARE(image.size(), size);
    QVERIFY(!image.hasAlphaChannel());
    int masked = 0, drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (image.pixel(x, y) == 0xFFC0C0C0 ? masked : drawn)++;
    QVERIFY2(masked > 0, "no pixel in the mask colour");
    // More than 28 drawn pixels means more than one row's width.
    QVERIFY2(drawn > 28, "next to nothing drawn");
}

void tst_Art::chatIconsAreAllDifferent()
{
    QSet<QByteArray> seen;
    for (const QPixmap &icon : Art::ChatIcons()) {
        // Converting to one format makes equal pictures give equal bytes, so a set of 18 proves
        // that all the icons differ.
        const QImage image = icon.toImage().convertToFormat(QImage::Format_RGB32);
        seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    QCOMPARE(seen.size(), 18);
}

QTEST_MAIN(tst_Art)
#include "tst_art.moc"
