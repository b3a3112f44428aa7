// render_icon DIR NAME SIZE...: draws the window icon at each size into
// DIR/<size>x<size>/apps/NAME.png, the layout of an icon theme.
#include "art/Art.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Runs during the build, where there may be no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon DIR NAME SIZE...\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = root.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (size <= 0 || !root.mkpath(dir) || !Art::WindowIconAt(size).save(path)) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
