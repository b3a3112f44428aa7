#include "modules/Battlenet2.h"

namespace Battlenet2 {

namespace {

struct ProductIcon
{
    const char16_t *product;
    qint16 icon;
};

const ProductIcon ProductIcons[] = {
    {u"[CHAT]", 2}, {u"[DRTL]", 3}, {u"[DSHR]", 4}, {u"[D2XP]", 13}, {u"[STAR]", 6}, {u"[SEXP]", 9},
    {u"[SSHR]", 7}, {u"[W2BN]", 10}, {u"[D2DV]", 5}, {u"[JSTR]", 11}, {u"[BRX]", 14},
};

constexpr qint16 GenericIcon = 12;

struct FlagsBadge
{
    qsizetype from; // 1-based position of the piece tested
    qsizetype length;
    const char16_t *piece;
    qint16 icon;
};

// Operator, squelched (two ways), representative, speaker.
const FlagsBadge FlagsBadges[] = {
    {4, 1, u"2", 1}, {3, 2, u"20", 14}, {3, 2, u"30", 14}, {4, 1, u"1", 15}, {4, 1, u"4", 17},
};

// Every badge tests the fourth character, so at most one can hold.
qint16 BadgeFor(const QString &flags, qint16 otherwise)
{
    for (const FlagsBadge &badge : FlagsBadges) {
        if (flags.mid(badge.from - 1, badge.length) == QStringView(badge.piece))
            return badge.icon;
    }
    return otherwise;
}

} // namespace

qint16 IconForUser(const QString &product, const QString &flags)
{
    qint16 icon = GenericIcon;
    for (const ProductIcon &row : ProductIcons) {
        if (product == QStringView(row.product)) {
            icon = row.icon;
            break;
        }
    }
    return BadgeFor(flags, icon);
}

qint16 IconForFlags(const QString &flags)
{
    return BadgeFor(flags, GenericIcon);
}

} // namespace Battlenet2
