// bench-start-bare: the yardstick for the window's start: a Qt program that
// shows an empty widget of the window's size and ends as soon as it is on
// screen. bench/report.sh times it beside bench-start-window.
#include <QApplication>
#include <QWidget>

#include "window_exposure.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(387, 318);
    new QuitWhenExposed(window);
    window.show();
    return app.exec();
}
