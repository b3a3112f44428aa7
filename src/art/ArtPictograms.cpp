/*
 * Draws the small pictograms, each into its own transparent canvas of the shared Width by Height
 * size, finished by ArtKit::OnMask into an opaque pixmap on the mask colour. Each drawing function
 * builds a Sketch, paints through its antialiased painter and returns Sketch::Done last, because
 * Done ends the painter. Vertical supplies top-to-bottom gradients; a gradient brush follows the
 * painter's current transform, so one set after translate or rotate shades in the turned frame.
 */
#include "art/ArtIcons.h"
#include "art/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace ArtIcons {

namespace {

// Member order matters: canvas is declared before p, so it exists when the painter is built on it.
struct Sketch
{
    QImage canvas = ArtKit::NewCanvas(Width, Height);
    QPainter p{&canvas};
    Sketch() { p.setRenderHint(QPainter::Antialiasing); }
    // Ends painting before the canvas is read, so OnMask sees every stroke; the painter cannot
    // draw afterwards.
    QPixmap Done()
    {
        p.end();
        return ArtKit::OnMask(canvas);
    }
};

// Colour a at y = top blending to b at y = bottom, the same across x.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor &a, const QColor &b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

} // namespace

QPixmap Gavel()
{
    Sketch s;
    QPainter &p = s.p;
    // Sound block the head strikes.
    p.setPen(QPen(QColor(0x3a, 0x1e, 0x0c), 1));
    p.setBrush(Vertical(10, 13.5, QColor(0xc0, 0x80, 0x40), QColor(0x6a, 0x3a, 0x16)));
    p.drawRoundedRect(QRectF(0.5, 10.5, 12, 3), 1, 1);
    // Head and handle, tilted as if striking.
    p.translate(8.5, 5.2);
    // Head and handle are drawn around the new origin: the handle (local y 2 to 18) hangs below
    // the head, and the head's gradient runs across its short side in the tilted frame.
    p.rotate(-58);
    p.setPen(QPen(QColor(0x30, 0x14, 0x04), 1));
    p.setBrush(QColor(0xd8, 0x98, 0x50));
    p.drawRoundedRect(QRectF(-1.4, 2, 2.8, 16), 1.2, 1.2);
    p.setBrush(Vertical(-2.8, 2.8, QColor(0xf0, 0xb8, 0x70), QColor(0x80, 0x40, 0x14)));
    p.drawRoundedRect(QRectF(-5.5, -2.8, 11, 5.6), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd0, 0x40));
    p.drawRect(QRectF(-3.5, -2.3, 1.4, 4.6));
    p.drawRect(QRectF(2.1, -2.3, 1.4, 4.6));
    return s.Done();
}

QPixmap GamePad()
{
    Sketch s;
    QPainter &p = s.p;
    QPainterPath body;
    body.addRoundedRect(QRectF(5.5, 2.5, 17, 8), 4, 4);
    body.addEllipse(QRectF(3.5, 4.5, 8, 9));
    body.addEllipse(QRectF(16.5, 4.5, 8, 9));
    // The rounded body and two grips overlap; simplified merges them into one outline, so the pen
    // strokes only the outside and not the overlaps.
    body.setFillRule(Qt::WindingFill);
    p.setPen(QPen(QColor(0x10, 0x10, 0x18), 1));
    p.setBrush(Vertical(2, 13, QColor(0x8a, 0x92, 0xa8), QColor(0x40, 0x46, 0x58)));
    p.drawPath(body.simplified());
    // Antialiasing off so the integer rectangles of the pad and buttons land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x18, 0x18, 0x20));
    p.drawRect(6, 6, 5, 1);
    p.drawRect(8, 4, 1, 5);
    p.setBrush(QColor(0xff, 0x40, 0x40));
    p.drawRect(19, 4, 2, 2);
    p.setBrush(QColor(0x40, 0xe0, 0x60));
    p.drawRect(17, 7, 2, 2);
    p.setBrush(QColor(0x50, 0x90, 0xff));
    p.drawRect(21, 7, 2, 2);
    return s.Done();
}

QPixmap RedCross()
{
    Sketch s;
    QPainter &p = s.p;
    QPainterPath cross;
    cross.moveTo(8.5, 1.5);
    cross.lineTo(19.5, 12.5);
    cross.moveTo(19.5, 1.5);
    cross.lineTo(8.5, 12.5);
    // The same path is stroked twice, 4.6 wide dark and then 2.6 wide red, leaving a 1-unit dark
    // rim on each side.
    p.setPen(QPen(QColor(0x50, 0x00, 0x00), 4.6, Qt::SolidLine, Qt::SquareCap));
    p.drawPath(cross);
    p.setPen(QPen(QColor(0xf0, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::SquareCap));
    p.drawPath(cross);
    return s.Done();
}

QPixmap Shield()
{
    Sketch s;
    QPainter &p = s.p;
    QPainterPath shield;
    shield.moveTo(14, 0.5);
    shield.lineTo(20.5, 2);
    shield.lineTo(20.5, 6.5);
    shield.cubicTo(20.5, 10, 17, 12, 14, 13.5);
    shield.cubicTo(11, 12, 7.5, 10, 7.5, 6.5);
    shield.lineTo(7.5, 2);
    shield.closeSubpath();
    p.setPen(QPen(QColor(0xf0, 0xc0, 0x30), 1.2));
    p.setBrush(Vertical(0, 14, QColor(0x40, 0x70, 0xe0), QColor(0x10, 0x20, 0x70)));
    p.drawPath(shield);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 1.5 : 3.8;
        // Ten points every 36 degrees from straight up, alternating radius 3.8 and 1.5, give a
        // five-pointed star centred at (14, 6.6).
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(14 + r * std::cos(a), 6.6 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf4, 0xc0));
    p.drawPolygon(star);
    // Small wings either side mark the badge as an office, not a product.
    p.setPen(QPen(QColor(0xf0, 0xc0, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        p.drawLine(QPointF(14 + side * 8.5, 4), QPointF(14 + side * 12, 3));
        p.drawLine(QPointF(14 + side * 8.5, 6.5), QPointF(14 + side * 11.5, 6.5));
        p.drawLine(QPointF(14 + side * 8.5, 9), QPointF(14 + side * 10.5, 10));
    }
    return s.Done();
}

QPixmap Globe()
{
    Sketch s;
    QPainter &p = s.p;
    const QPointF c(14, 7);
    QRectF ring(2, 4.5, 24, 5);
    // Back half of the orbit behind the globe.
    p.setPen(QPen(QColor(0xd0, 0x90, 0x20), 1.3));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so 0 to 180 is
    // the ring's upper half; the lower half, drawn after the globe, passes in front of it.
    p.drawArc(ring, 0, 180 * 16);
    QRadialGradient sea(c + QPointF(-2, -2), 8);
    sea.setColorAt(0, QColor(0x70, 0xc0, 0xff));
    sea.setColorAt(1, QColor(0x10, 0x30, 0x90));
    p.setPen(QPen(QColor(0x08, 0x18, 0x40), 1));
    p.setBrush(sea);
    p.drawEllipse(c, 6.3, 6.3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xb0, 0xe8, 0xff, 200), 0.8));
    p.drawEllipse(c, 2.6, 6);
    p.drawLine(QPointF(8, 7), QPointF(20, 7));
    // Inner lines stay inside radius 6.3: at y = 4, 3 units from the centre, the half chord is
    // about 5.5, so 9.2 to 18.8 fits.
    p.drawLine(QPointF(9.2, 4), QPointF(18.8, 4));
    p.drawLine(QPointF(9.2, 10), QPointF(18.8, 10));
    p.setPen(QPen(QColor(0xff, 0xc8, 0x40), 1.3));
    p.drawArc(ring, 180 * 16, 180 * 16);
    return s.Done();
}

QPixmap Megaphone()
{
    Sketch s;
    QPainter &p = s.p;
    QPolygonF cone({{5, 5}, {16, 1}, {16, 13}, {5, 9}});
    p.setPen(QPen(QColor(0x50, 0x20, 0x00), 1));
    p.setBrush(Vertical(1, 13, QColor(0xff, 0xd0, 0x40), QColor(0xd0, 0x60, 0x10)));
    p.drawPolygon(cone);
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRoundedRect(QRectF(2.5, 4.5, 3, 5), 1, 1);
    p.setBrush(QColor(0xff, 0xf0, 0xc0));
    p.drawEllipse(QRectF(14.5, 1, 3, 12));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Sound waves spanning 50 degrees above and below the horizontal, to the right of the mouth.
    p.drawArc(QRectF(15, 3, 6, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(15, 0.5, 10, 13), -50 * 16, 100 * 16);
    return s.Done();
}

QPixmap Sunglasses()
{
    Sketch s;
    QPainter &p = s.p;
    QPainterPath lens;
    lens.moveTo(0, 0);
    lens.lineTo(9, 0);
    lens.cubicTo(9, 5, 7, 7.5, 4.5, 7.5);
    lens.cubicTo(2, 7.5, 0, 5, 0, 0);
    QLinearGradient shade(0, 0, 0, 8);
    shade.setColorAt(0, QColor(0x20, 0x10, 0x40));
    shade.setColorAt(0.6, QColor(0x60, 0x20, 0x90));
    shade.setColorAt(1, QColor(0xe0, 0x60, 0xc0));
    const QPen frame(QColor(0xf0, 0xf0, 0xf8), 1.2);
    // One lens path is placed twice by translation; save and restore keep the second lens free of
    // the first one's offset, and the gradient, in lens coordinates, shades both alike.
    for (qreal left : {3.5, 15.5}) {
        p.save();
        p.translate(left, 3.5);
        p.setPen(frame);
        p.setBrush(shade);
        p.drawPath(lens);
        p.setPen(QPen(QColor(255, 255, 255, 220), 1));
        p.drawLine(QPointF(2, 1.5), QPointF(4, 1.5));
        p.restore();
    }
    p.setPen(frame);
    // The bridge joins the first lens's right edge (3.5 + 9) to the second lens's left edge at
    // 15.5.
    p.drawLine(QPointF(12.5, 4), QPointF(15.5, 4));
    p.drawLine(QPointF(1, 3), QPointF(3.5, 3.5));
    p.drawLine(QPointF(24.5, 3.5), QPointF(27, 3));
    return s.Done();
}

} // namespace ArtIcons
