// Writes the application icon as hicolor PNGs at build time, so the installed icons are the
// program's own artwork and no generated picture is kept in the source tree.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "app/Artwork.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: quorvex_icons OUTPUT_DIR ICON_NAME\n", stderr);
        return 2;
    }
    for (int nSize : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString strDir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(nSize);
        const QString strFile = strDir + QLatin1Char('/') + args[2] + QStringLiteral(".png");
        if (!QDir().mkpath(strDir) || !AppIconPixmap(nSize).save(strFile, "PNG")) {
            std::fprintf(stderr, "quorvex_icons: cannot write %s\n", qPrintable(strFile));
            return 1;
        }
    }
    return 0;
}
