#include "version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QApplication::setApplicationVersion(QStringLiteral(PARLANE_VERSION));
    return 0;
}
