#pragma once
// The pieces the user-list images are made of. Every function returns a
// finished image on the mask colour, 28 pixels wide.
#include <QColor>
#include <QPixmap>
#include <QStringView>

namespace ArtIcons {

inline constexpr int Width = 28;
inline constexpr int Height = 14;

// Corner cut of a badge: how many pixels go along each edge.
enum class Corners { Sharp = 1, Round = 2, Bevel = 4 };

struct BadgeStyle
{
    QColor base;
    QColor ink;
    Corners corners = Corners::Round;
};

// A coloured plate carrying up to four letters of the pixel font.
QPixmap ProductBadge(QStringView letters, const BadgeStyle &style, int height = Height);

QPixmap Gavel();
QPixmap GamePad();
QPixmap RedCross();
QPixmap Shield();
QPixmap Globe();
QPixmap Megaphone();
QPixmap Sunglasses();

} // namespace ArtIcons
