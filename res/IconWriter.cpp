// verbamatic-icon SIZE FILE: writes the application icon at SIZE x SIZE pixels as a PNG, for the
// icon theme of an installation.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "Artwork.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return verbamatic::artwork::AppIconImage(std::atoi(argv[1])).save(QString::fromLocal8Bit(argv[2]))
               ? 0
               : 1;
}
