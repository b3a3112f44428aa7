// render_art DIR: writes every picture of the program as a PNG file into DIR,
// plus two contact sheets of the user-list icons at four times their size.
#include "art/Art.h"

#include <QBitmap>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// Each cell is 28 × 4 + 16 = 128 px square, and drawing starts 8 px in from the cell's corner.
constexpr int Zoom = 4, Cell = 28 * Zoom + 16, Columns = 6;

// On failure the path is reported and false is returned. The caller still goes on with the other
// pictures.
bool Save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (image.save(path))
        return true;
    std::fprintf(stderr, "render_art: cannot write %s\n", qPrintable(path));
    return false;
}

// The icons as the list shows them: mask colour cut out over the background.
QImage Masked(const QPixmap &icon)
{
    QPixmap copy = icon;
    // Pixels of this grey become transparent, letting the list background show through.
    copy.setMask(icon.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
    return copy.toImage();
}

QImage ContactSheet(const QList<QPixmap> &icons, bool masked)
{
    // Rounds up: 13 icons give (13 + 5) / 6 = 3 rows.
    const int rows = int((icons.size() + Columns - 1) / Columns);
    QImage sheet(Columns * Cell, rows * Cell, QImage::Format_RGB32);
    QPainter p(&sheet);
    // The list background is stretched over the whole sheet.
    if (masked)
        p.drawPixmap(sheet.rect(), Art::ListBackground());
    else
        sheet.fill(QColor(0x30, 0x30, 0x30));
    for (int i = 0; i < icons.size(); ++i) {
        const QImage image = masked ? Masked(icons[i]) : icons[i].toImage();
        const QPoint at((i % Columns) * Cell + 8, (i / Columns) * Cell + 8);
        // The icon is drawn four times larger, then at its own size 64 px lower, with its 1-based
        // number 36 px to the right.
        p.drawImage(QRect(at, image.size() * Zoom), image);
        p.drawImage(at + QPoint(0, 15 * Zoom + 4), image);
        p.setPen(Qt::white);
        p.drawText(at + QPoint(36, 15 * Zoom + 14), QString::number(i + 1));
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Exit codes: 2 for wrong usage, 1 when a folder or file cannot be written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_art DIR\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "render_art: cannot create %s\n", argv[1]);
        return 1;
    }
    // Using &= means every file is still attempted after a failure.
    bool ok = Save(Art::Banner().toImage(), dir, QStringLiteral("banner.png"));
    ok &= Save(Art::ListBackground().toImage(), dir, QStringLiteral("list-background.png"));
    ok &= Save(Art::WindowIcon().pixmap(80, 80).toImage(), dir, QStringLiteral("window-icon.png"));
    const QList<QPixmap> icons = Art::ChatIcons();
    for (int i = 0; i < icons.size(); ++i)
        ok &= Save(icons[i].toImage(), dir, QStringLiteral("icon%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
    ok &= Save(ContactSheet(icons, false), dir, QStringLiteral("icons-sheet.png"));
    ok &= Save(ContactSheet(icons, true), dir, QStringLiteral("icons-on-list.png"));
    return ok ? 0 : 1;
}
