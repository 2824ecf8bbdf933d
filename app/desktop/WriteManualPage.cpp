#include <QFile>
#include <cstdio>

#include "app/ManualPage.h"

// Writes the manual page to the file named: a build step, so that the page is the program's own.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: quorvex_manual_page FILE\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray page = ManualPage().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page) != page.size() || !file.flush()) {
        std::fprintf(stderr, "quorvex_manual_page: %s: %s\n", argv[1], file.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
