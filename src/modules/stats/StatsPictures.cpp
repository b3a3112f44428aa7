/*
 * Holds one process-wide chart renderer set by SetRenderer. RenderPng calls it, or returns an
 * empty array while none is set.
 */
#include "modules/stats/StatsPictures.h"

namespace StatsPictures {

namespace {
Renderer &renderer()
{
    static Renderer installed;
    return installed;
}
} // namespace

void SetRenderer(Renderer renderer)
{
    StatsPictures::renderer() = std::move(renderer);
}

QByteArray RenderPng(Kind kind, const QString &channel, StatsQueries::Period period, const QSize &size)
{
    return renderer() ? renderer()(kind, channel, period, size) : QByteArray();
}

} // namespace StatsPictures
