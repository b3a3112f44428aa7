#pragma once
// The program's artwork, all drawn here with QPainter.
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace Art {

QPixmap Banner();            // 601 x 154: the title banner at the top left
QPixmap ListBackground();    // 640 x 480: dark violet picture behind the user list
QIcon WindowIcon();          // 80 x 80
QPixmap WindowIconAt(int pixels); // the same picture, pixels x pixels
// The 18 user-list images, index 0 holding image 1. Each 28 x 14 (the 13th
// 28 x 15), drawn on the mask colour 0xC0C0C0, which the image list makes
// transparent.
QList<QPixmap> ChatIcons();

} // namespace Art
