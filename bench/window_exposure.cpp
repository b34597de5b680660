#include "window_exposure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

QuitWhenExposed::QuitWhenExposed(QWidget& widget) : QObject(&widget) {
    // The native window exists once the widget is created; make it now so
    // that its first expose event passes through this filter.
    widget.winId();
    widget.windowHandle()->installEventFilter(this);
}

bool QuitWhenExposed::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
        // Queued: the expose event is handled (and the window painted) first.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
}

void WaitUntilExposed(QWidget& widget) {
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}
