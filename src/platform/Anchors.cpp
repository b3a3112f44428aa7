#include "platform/Anchors.h"

namespace platform {

namespace {
// One axis: the start and length of a control, given how much the area grew.
void place(int &start, int &length, int growth, bool nearEdge, bool farEdge)
{
    if (nearEdge && farEdge)
        length += growth;
    else if (farEdge)
        start += growth;
}
} // namespace

QRect Anchored(const QRect &drawn, const QSize &drawnArea, const QSize &area, int anchors)
{
    int left = drawn.left(), width = drawn.width();
    int top = drawn.top(), height = drawn.height();
    place(left, width, area.width() - drawnArea.width(), anchors & AnchorLeft, anchors & AnchorRight);
    place(top, height, area.height() - drawnArea.height(), anchors & AnchorTop, anchors & AnchorBottom);
    return QRect(left, top, qMax(0, width), qMax(0, height));
}

} // namespace platform
