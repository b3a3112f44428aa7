#include "art/ArtIcons.h"
#include "art/ArtKit.h"

#include <QPainter>
#include <algorithm>

namespace ArtIcons {

namespace {

// Pixel-exact outline so the plate edge is sharp after masking.
bool InsidePlate(int x, int y, int w, int h, int cut)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    return dx + dy >= cut;
}

bool OnRim(int x, int y, int w, int h, int cut)
{
    return !InsidePlate(x - 1, y, w, h, cut) || !InsidePlate(x + 1, y, w, h, cut)
        || !InsidePlate(x, y - 1, w, h, cut) || !InsidePlate(x, y + 1, w, h, cut);
}

QColor PlateShade(const QColor &base, int y, int h)
{
    if (y == 1)
        return base.lighter(165);
    // Lighter at the top, a little darker towards the bottom, like a lit bevel.
    const qreal t = qreal(y - 1) / qMax(1, h - 3);
    return base.lighter(int(135 - 55 * t));
}

} // namespace

QPixmap ProductBadge(QStringView letters, const BadgeStyle &style, int height)
{
    QImage canvas = ArtKit::NewCanvas(Width, height);
    const int cut = int(style.corners);
    const QColor rim = style.base.darker(260);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < Width; ++x)
            if (InsidePlate(x, y, Width, height, cut))
                canvas.setPixelColor(x, y, OnRim(x, y, Width, height, cut) ? rim : PlateShade(style.base, y, height));

    QPainter p(&canvas);
    const int textW = ArtKit::PixelTextWidth(letters);
    const int x = (Width - textW - 1) / 2;
    const int y = (height - ArtKit::GlyphHeight) / 2;
    // A drop shadow only helps light letters; it would smear dark ones.
    if (style.ink.lightness() > style.base.lightness())
        ArtKit::DrawPixelText(p, x + 1, y + 1, letters, style.base.darker(300));
    ArtKit::DrawPixelText(p, x, y, letters, style.ink);
    p.end();
    return ArtKit::OnMask(canvas);
}

} // namespace ArtIcons
