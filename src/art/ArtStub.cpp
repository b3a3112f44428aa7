/*
 * Flat-filled pixmaps at fixed sizes; the eighteen chat icons are 28 by 14 in mask grey, the
 * thirteenth 28 by 15.
 */
#include "art/Art.h"
namespace Art {
QPixmap Banner() { QPixmap p(601, 154); p.fill(Qt::darkBlue); return p; }
QPixmap ListBackground() { QPixmap p(640, 480); p.fill(QColor(40, 10, 60)); return p; }
QIcon WindowIcon() { QPixmap p(80, 80); p.fill(Qt::magenta); return QIcon(p); }
QList<QPixmap> ChatIcons() { QList<QPixmap> l; for (int i = 1; i <= 18; ++i) { QPixmap p(28, i == 13 ? 15 : 14); p.fill(QColor(0xC0, 0xC0, 0xC0)); l << p; } return l; }
}
