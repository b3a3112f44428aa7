/*
 * Paints the title banner in code. Banner creates a 601 by 154 pixmap and layers, in order, a
 * gradient sky with hatching, two glowing rules at the edges of the visible band and a diamond
 * crest. It then adds the scaled title with its version and byline, and a fading chain of
 * diamonds. The helpers all draw with one shared antialiased QPainter and leave its pen, brush and
 * font changed, so each one sets what it needs before drawing.
 */
#include "art/Art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

constexpr int BannerW = 601, BannerH = 154;
// The window shows the banner from row 24 (the rest lies above the client
// area) down to row 120, where the chat log covers it.
constexpr int VisibleTop = 24, VisibleBottom = 120;

// Bold face at a pixel size rounded from a fractional one. The lower bound of 1 keeps setPixelSize
// from receiving zero or less.
QFont BoldFont(qreal pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(true);
    return f;
}

void PaintBannerSky(QPainter &p)
{
    // Every gradient stop is opaque, so this fill covers the whole uninitialised pixmap and has to
    // be painted first.
    QLinearGradient sky(0, 0, 0, BannerH);
    sky.setColorAt(0.0, QColor(0x04, 0x02, 0x0a));
    sky.setColorAt(0.35, QColor(0x17, 0x0a, 0x32));
    sky.setColorAt(0.65, QColor(0x1c, 0x0b, 0x3a));
    sky.setColorAt(1.0, QColor(0x03, 0x01, 0x08));
    p.fillRect(0, 0, BannerW, BannerH, sky);
    // A translucent violet glow centred behind the crest and title, fading to nothing 260 px out.
    QRadialGradient glow(QPointF(170, 72), 260);
    glow.setColorAt(0, QColor(0x70, 0x30, 0xc0, 110));
    glow.setColorAt(1, QColor(0x70, 0x30, 0xc0, 0));
    p.fillRect(0, 0, BannerW, BannerH, glow);
    // Fine diagonal hatching, faint enough to read as texture.
    p.setPen(QPen(QColor(0xb0, 0x90, 0xff, 16), 1));
    // One 45-degree line every 9 px. Starting at -BannerH lets lines whose bottom end lies left of
    // the banner still cross it: x = -154 runs from (-154, 154) to the top-left corner.
    for (int x = -BannerH; x < BannerW; x += 9)
        p.drawLine(x, BannerH, x + BannerH, 0);
}

void PaintRule(QPainter &p, qreal y, qreal x0, qreal x1)
{
    // The gradient runs along the line, transparent at both ends and brightest 30% of the way
    // across.
    QLinearGradient line(x0, 0, x1, 0);
    line.setColorAt(0, QColor(0xb0, 0x80, 0xff, 0));
    line.setColorAt(0.3, QColor(0xc0, 0x98, 0xff, 220));
    line.setColorAt(1, QColor(0xb0, 0x80, 0xff, 0));
    p.setPen(QPen(QBrush(line), 1));
    // Offsetting by half a pixel centres the 1 px pen on a pixel row, so antialiasing does not
    // smear it over two rows.
    p.drawLine(QPointF(x0, y + 0.5), QPointF(x1, y + 0.5));
    // The same line, 3 px wide at 18% opacity, gives a soft halo. Opacity is then reset because it
    // would also fade everything painted afterwards.
    p.setPen(QPen(QBrush(line), 3));
    p.setOpacity(0.18);
    p.drawLine(QPointF(x0, y + 0.5), QPointF(x1, y + 0.5));
    p.setOpacity(1);
}

QPolygonF Diamond(QPointF c, qreal r)
{
    // Top, right, bottom and left points at distance r from c.
    return QPolygonF({c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)});
}

void PaintCrest(QPainter &p, QPointF c)
{
    p.setPen(QPen(QColor(0x9a, 0x70, 0xf0, 90), 1));
    p.setBrush(Qt::NoBrush);
    // Three nested diamonds: a faint outline at 46, the filled plate at 38 with a gold edge, and a
    // gold inner line at 31.
    p.drawPolygon(Diamond(c, 46));
    p.setPen(QPen(QColor(0xe0, 0xb8, 0x50), 2));
    QLinearGradient fill(c.x(), c.y() - 38, c.x(), c.y() + 38);
    fill.setColorAt(0, QColor(0x5a, 0x28, 0xb0));
    fill.setColorAt(1, QColor(0x14, 0x06, 0x30));
    p.setBrush(fill);
    p.drawPolygon(Diamond(c, 38));
    p.setPen(QPen(QColor(0xe0, 0xb8, 0x50, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(Diamond(c, 31));
    // The initial as a cut chevron.
    QPolygonF v({c + QPointF(-18, -14), c + QPointF(-8, -14), c + QPointF(0, 6), c + QPointF(8, -14),
                 c + QPointF(18, -14), c + QPointF(0, 22)});
    // The gradient spans the chevron's own height, from y - 14 to y + 22, so it runs from pale at
    // the top to deep at the bottom.
    QLinearGradient gold(0, c.y() - 14, 0, c.y() + 22);
    gold.setColorAt(0, QColor(0xff, 0xf0, 0xb0));
    gold.setColorAt(1, QColor(0xd0, 0x80, 0x20));
    p.setPen(QPen(QColor(0x20, 0x08, 0x00), 1.5));
    p.setBrush(gold);
    p.drawPolygon(v);
}

// Draws text as a path with a soft violet glow and a light gradient face.
void PaintGlowText(QPainter &p, const QPainterPath &path, const QRectF &box)
{
    p.setBrush(Qt::NoBrush);
    // Strokes of width 12, 9, 6 and 3, each at alpha 26. Where they overlap near the outline the
    // violet builds up, so the glow is strongest at the letters.
    for (int w = 12; w >= 3; w -= 3) {
        p.setPen(QPen(QColor(0x90, 0x50, 0xff, 26), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    QLinearGradient face(0, box.top(), 0, box.bottom());
    face.setColorAt(0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(0.5, QColor(0xd8, 0xc4, 0xff));
    // The step from 0.5 to 0.52 makes a hard horizon across the middle of the letters instead of a
    // smooth blend.
    face.setColorAt(0.52, QColor(0xa8, 0x80, 0xf0));
    face.setColorAt(1, QColor(0xe8, 0xdc, 0xff));
    p.setPen(QPen(QColor(0x0c, 0x04, 0x1c), 1.5));
    p.setBrush(face);
    p.drawPath(path);
}

void PaintTitle(QPainter &p, qreal left, qreal baseline)
{
    const QString title = QStringLiteral("VaNTaRiS`CHaT");
    const qreal room = 372;
    QFont font = BoldFont(48);
    // Measures the title at 48 px and scales the size so it spans 372 px. For example, an advance
    // of 465 px gives round(48 * 372 / 465) = 38 px.
    font.setPixelSize(qRound(48 * room / QFontMetricsF(font).horizontalAdvance(title)));
    QPainterPath path;
    path.addText(left, baseline, font, title);
    PaintGlowText(p, path, path.boundingRect());

    const QFont small = BoldFont(18);
    QPainterPath version;
    // The version sits 8 px right of the title's drawn outline, on the same baseline.
    version.addText(path.boundingRect().right() + 8, baseline, small, QStringLiteral("v1.00"));
    p.setPen(QPen(QColor(0x20, 0x10, 0x00), 1));
    p.setBrush(QColor(0xff, 0xd0, 0x50));
    p.drawPath(version);

    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(13);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(sub);
    p.setPen(QColor(0xb8, 0xa4, 0xe8));
    p.drawText(QPointF(left + 4, baseline + 24), QStringLiteral(".: by QoRRiN :."));
}

// A fading chain of small diamonds that closes the title line on the right.
void PaintChain(QPainter &p, QPointF start, int count)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Integer arithmetic: with count 8, alpha falls from 200 to 200 - 1260 / 8 = 43, and the
        // radius falls from 4 to 1.2, with diamonds 14 px apart. A count of 0 draws nothing and
        // never divides.
        p.setBrush(QColor(0xd0, 0xb0, 0xff, 200 - i * 180 / count));
        p.drawPolygon(Diamond(start + QPointF(i * 14, 0), 4 - i * 0.4));
    }
}

} // namespace

namespace Art {

QPixmap Banner()
{
    QPixmap banner(BannerW, BannerH);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    PaintBannerSky(p);
    // Rules at rows 32 and 114 lie just inside the band from VisibleTop to VisibleBottom, and the
    // crest is centred in that band at y = 72.
    PaintRule(p, VisibleTop + 8, 0, BannerW);
    PaintRule(p, VisibleBottom - 6, 0, BannerW);
    PaintCrest(p, QPointF(64, (VisibleTop + VisibleBottom) / 2.0));
    PaintTitle(p, 124, 80);
    PaintChain(p, QPointF(430, 99), 8);
    return banner;
}

} // namespace Art
