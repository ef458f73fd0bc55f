// Writes the program's icon files for the installer: tallybrook.svg and tallybrook-SIZE.png for
// the sizes an icon theme keeps, drawn from the same emblem as the window icon.
#include <QApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/main/programicon.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: appicon FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        if (!EmblemPixmap(side).save(QStringLiteral("%1/tallybrook-%2.png").arg(folder).arg(side))) {
            std::fprintf(stderr, "appicon: cannot write the %d pixel icon\n", side);
            return 1;
        }
    }
    QSvgGenerator svg;
    svg.setFileName(folder + QStringLiteral("/tallybrook.svg"));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Tallybrook"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "appicon: cannot write the scalable icon\n");
        return 1;
    }
    DrawEmblem(painter, QRectF(16, 16, 224, 224));
    painter.end();
    return 0;
}
