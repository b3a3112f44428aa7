#pragma once
// Drawing helpers shared by the artwork: the mask-colour finish of the small
// icons and a tiny pixel font that stays sharp at icon size.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringView>

class QPainter;

namespace ArtKit {

inline constexpr QRgb MaskRgb = 0xFFC0C0C0;
// The list the icons sit on is deep violet; soft edges are settled against it.
inline constexpr QRgb ListBackdropRgb = 0xFF1A0E2C;

// A transparent canvas to draw one icon on.
QImage NewCanvas(int width, int height);
// Turns a drawn canvas into an opaque pixmap: clear pixels become the mask
// colour, half-covered edge pixels are blended onto the list's violet instead
// of the mask grey, so no grey fringe survives the masking.
QPixmap OnMask(const QImage &canvas);

// 5 x 7 capitals and digits with one column between letters.
inline constexpr int GlyphWidth = 5;
inline constexpr int GlyphHeight = 7;
int PixelTextWidth(QStringView text);
void DrawPixelText(QPainter &painter, int x, int y, QStringView text, const QColor &colour);

} // namespace ArtKit
