/*
 * Assembles the 18 user-list images in their fixed order, mixing drawn pictures with lettered
 * badges.
 */
#include "art/Art.h"
#include "art/ArtIcons.h"

namespace Art {

QList<QPixmap> ChatIcons()
{
    using namespace ArtIcons;
    // Related products share a plate shape; each has its own colour so they
    // can be told apart at list size.
    const auto badge = [](const char *letters, QRgb base, QRgb ink, Corners corners, int height = Height) {
        // Wraps ProductBadge so each badge fits on one line: the letters are read as Latin-1, both
        // colours come from RGB values, and the height is the default unless given.
        return ProductBadge(QString::fromLatin1(letters), {QColor(base), QColor(ink), corners}, height);
    };
    // Position carries meaning: the list index is the image number minus one, and the thirteenth
    // entry is built one pixel taller to fill its 15-pixel slot.
    return {
        Gavel(),
        badge("CHAT", 0xE8E8F4, 0x203070, Corners::Round),
        badge("DRTL", 0xA01818, 0xFFE0A0, Corners::Bevel),
        badge("DSHR", 0xC86020, 0xFFF0D0, Corners::Bevel),
        badge("D2DV", 0x881436, 0xFFD040, Corners::Bevel),
        badge("STAR", 0x2050C0, 0xFFFFFF, Corners::Round),
        badge("SSHR", 0x3898E0, 0xFFFFFF, Corners::Round),
        badge("BETA", 0xD8A818, 0x302000, Corners::Sharp),
        badge("SEXP", 0x2034A0, 0x80F0FF, Corners::Round),
        badge("W2BN", 0x2A8A30, 0xFFFFFF, Corners::Sharp),
        badge("JSTR", 0x8A2AA0, 0xFFFFFF, Corners::Round),
        GamePad(),
        badge("D2XP", 0x561C80, 0xFFD040, Corners::Bevel, Height + 1),
        RedCross(),
        Shield(),
        Globe(),
        Megaphone(),
        Sunglasses(),
    };
}

} // namespace Art
