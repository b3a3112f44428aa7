#pragma once
// Where a control drawn at a fixed place in a client area of one size goes
// when the area has another size: each edge it is anchored to keeps its
// distance from the area's edge on that side. Anchored to both sides of an
// axis, it stretches; to the far side alone, it moves; otherwise it stays.
#include <QRect>

namespace platform {

enum Anchor : int {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

QRect Anchored(const QRect &drawn, const QSize &drawnArea, const QSize &area, int anchors);

} // namespace platform
