#include "ProductInfo.h"

#include <QApplication>
#include <QIcon>

void ApplyProductInfo() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(OSTREL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ostrel/ostrel.xpm")));
}
