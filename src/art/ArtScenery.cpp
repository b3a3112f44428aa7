/*
 * Paints the user list's 640 by 480 backdrop and the window icon. The backdrop layers a slanted
 * violet gradient, a glow, a faint diagonal lattice and specks placed by Dice, whose fixed seed
 * gives the same specks on every call; the icon is drawn on an 80-unit grid scaled to the size
 * asked for.
 */
#include "art/Art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A fixed sequence so the picture is the same on every run.
struct Dice
{
    quint32 state = 0x2545F491u;
    int Next(int bound)
    {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32. The low 8 bits are
        // dropped before reducing to 0..bound-1, so bound must be positive.
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(bound));
    }
};

void PaintLattice(QPainter &p, int w, int h)
{
    p.setPen(QPen(QColor(0xa0, 0x70, 0xff, 14), 1));
    const int step = 32;
    // Lines run at 45 degrees (h across for h down), so starting h to the left covers the corner
    // that lines from x = 0 would miss.
    for (int x = -h; x < w + h; x += step) {
        p.drawLine(x, 0, x + h, h);
        p.drawLine(x, h, x + h, 0);
    }
}

void PaintSpecks(QPainter &p, int w, int h)
{
    Dice dice;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const int x = dice.Next(w), y = dice.Next(h);
        p.setBrush(QColor(0xc8, 0xb0, 0xff, 18 + dice.Next(40)));
        // Radius 0.5, 0.85 or 1.2 and alpha 18 to 57; the half-pixel offset centres a speck on its
        // pixel.
        const qreal r = 0.5 + dice.Next(3) * 0.35;
        p.drawEllipse(QPointF(x + 0.5, y + 0.5), r, r);
    }
}

} // namespace

namespace Art {

QPixmap ListBackground()
{
    const int w = 640, h = 480;
    QPixmap picture(w, h);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w * 0.3, h);
    base.setColorAt(0, QColor(0x20, 0x0e, 0x3c));
    base.setColorAt(0.5, QColor(0x16, 0x09, 0x2c));
    base.setColorAt(1, QColor(0x10, 0x07, 0x24));
    p.fillRect(0, 0, w, h, base);
    // The list shows the top left part most, so the light gathers there.
    QRadialGradient glow(QPointF(60, 40), 300);
    glow.setColorAt(0, QColor(0x50, 0x24, 0x90, 70));
    glow.setColorAt(1, QColor(0x50, 0x24, 0x90, 0));
    p.fillRect(0, 0, w, h, glow);
    PaintLattice(p, w, h);
    PaintSpecks(p, w, h);
    return picture;
}

// Drawn on an 80 x 80 grid and scaled, so every size is drawn afresh
// rather than blown up from a small bitmap.
QPixmap WindowIconAt(int pixels)
{
    const int size = 80;
    QPixmap pixmap(pixels, pixels);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For 32 pixels the scale is 0.4, so the 80-unit drawing fills the pixmap exactly.
    p.scale(pixels / double(size), pixels / double(size));
    QLinearGradient back(0, 0, 0, size);
    back.setColorAt(0, QColor(0x48, 0x1c, 0x88));
    back.setColorAt(1, QColor(0x10, 0x04, 0x24));
    p.fillRect(0, 0, size, size, back);
    p.setPen(QPen(QColor(0xe0, 0xb8, 0x50), 3));
    p.setBrush(Qt::NoBrush);
    // A 3-wide pen on a rectangle inset by 1.5 keeps the whole frame inside the grid.
    p.drawRect(QRectF(1.5, 1.5, size - 3, size - 3));

    // A speech bubble carrying the program's initial.
    QPainterPath body, tail;
    body.addRoundedRect(QRectF(9, 10, 62, 46), 13, 13);
    tail.addPolygon(QPolygonF({{20, 50}, {14, 70}, {36, 54}}));
    // One outline, so the seam between tail and body is not stroked.
    const QPainterPath bubble = body.united(tail);
    QLinearGradient paper(0, 10, 0, 70);
    paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1, QColor(0xc8, 0xb4, 0xf4));
    p.setPen(QPen(QColor(0x0c, 0x02, 0x1c), 2.5));
    p.setBrush(paper);
    p.drawPath(bubble);

    QPolygonF v({{20, 18}, {32, 18}, {40, 38}, {48, 18}, {60, 18}, {45, 50}, {35, 50}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x16, 0x9c));
    p.drawPolygon(v);
    return pixmap;
}

QIcon WindowIcon()
{
    return QIcon(WindowIconAt(80));
}

} // namespace Art
