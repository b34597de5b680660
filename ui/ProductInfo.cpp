#include "ProductInfo.h"

#include <QApplication>
#include <QIcon>

#include "OstrelVersion.h"

void ApplyProductInfo() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(OSTREL_VERSION));
    // Lets a Wayland desktop match the window to the installed desktop entry
    // and show that entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ostrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ostrel/ostrel.xpm")));
}
