/*
 * Small drawing helpers for the list images: a transparent canvas to paint on, a flattener that
 * turns it into an opaque picture on the mask colour, and a tiny fixed-size pixel font. Images are
 * painted on NewCanvas, their text is sized with PixelTextWidth and drawn with DrawPixelText, and
 * the finished canvas is passed to OnMask.
 */
#include "art/ArtKit.h"

#include <QPainter>
#include <array>

namespace ArtKit {

QImage NewCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

QPixmap OnMask(const QImage &canvas)
{
    // The blend below needs non-premultiplied values because it multiplies the colour by alpha
    // itself; premultiplied values would be darkened twice.
    const QImage src = canvas.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    const int bgR = qRed(ListBackdropRgb), bgG = qGreen(ListBackdropRgb), bgB = qBlue(ListBackdropRgb);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Pixels below alpha 96 become the mask colour and so vanish. The rest are blended
            // onto the list's backdrop colour, because the result has no alpha.
            if (a < 96) {
                dst[x] = MaskRgb;
                continue;
            }
            // A rounded blend: a = 128 over a black backdrop turns 255 into (32640 + 127) / 255 =
            // 128.
            const auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
            QRgb c = qRgb(mix(qRed(in[x]), bgR), mix(qGreen(in[x]), bgG), mix(qBlue(in[x]), bgB));
            // A drawn pixel must never vanish with the mask.
            if ((c | 0xFF000000) == MaskRgb)
                c = qRgb(0xC4, 0xC4, 0xC4);
            dst[x] = c | 0xFF000000;
        }
    }
    return QPixmap::fromImage(out);
}

namespace {

// One character and its rows, where '#' marks a lit pixel. DrawPixelText reads GlyphWidth columns
// of each row.
struct Glyph
{
    char ch;
    std::array<const char *, GlyphHeight> rows;
};

// Only the letters the emblems need, plus a fallback box.
constexpr Glyph Glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
};
constexpr Glyph Unknown = {'?', {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}};

// A linear search on the upper-cased character, so lower-case letters draw as capitals, and
// anything not in the table gets the box.
const Glyph &GlyphFor(QChar ch)
{
    for (const Glyph &g : Glyphs)
        if (QChar(g.ch) == ch.toUpper())
            return g;
    return Unknown;
}

} // namespace

int PixelTextWidth(QStringView text)
{
    // Glyphs have a one-pixel gap between them and none after the last one. So n letters take n ×
    // (GlyphWidth + 1) − 1 pixels, and empty text takes 0.
    return text.isEmpty() ? 0 : int(text.size()) * (GlyphWidth + 1) - 1;
}

void DrawPixelText(QPainter &painter, int x, int y, QStringView text, const QColor &colour)
{
    for (QChar ch : text) {
        const Glyph &g = GlyphFor(ch);
        for (int row = 0; row < GlyphHeight; ++row)
            for (int col = 0; col < GlyphWidth; ++col)
                if (g.rows[row][col] == '#')
                    painter.fillRect(x + col, y + row, 1, 1, colour);
        // Advances by the glyph plus the one-pixel gap, matching PixelTextWidth.
        x += GlyphWidth + 1;
    }
}

} // namespace ArtKit
