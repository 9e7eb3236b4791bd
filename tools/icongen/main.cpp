// icongen: draws the program icon into an icon theme folder at the sizes desktops look for
// (hicolor/<n>x<n>/apps/kovrel.png), from the same drawing as the tray's program icon, so the
// menu entry and the tray show one picture.
//
//   kovrel_icongen OUTPUT_FOLDER

#include "app/tray/tray_icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovrel_icongen OUTPUT_FOLDER\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/kovrel.png");
        if (!QDir().mkpath(folder) ||
            !kovrel::app::ProgramIconPixmap(size).toImage().save(file, "PNG")) {
            std::fprintf(stderr, "kovrel_icongen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
