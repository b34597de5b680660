// bench-start-window: the program's start as ui/main.cpp makes it (the
// display check, the application, the product's names, the message
// presenter, the parser library, the window), ending as soon as the window
// is on screen. bench/report.sh times it beside bench-start-bare.
#include <QApplication>
#include <cstdio>

#include "DisplayCheck.h"
#include "MessagePresenter.h"
#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "VOstrel.h"
#include "window_exposure.h"

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fputs(kNoDisplayMessage, stderr);
        return 1;
    }
    QApplication app(argc, argv);
    ApplyProductInfo();
    TMessageBoxPresenter presenter;
    const TPresenterInstallation installed(presenter);
    const TParserLibrary parserLibrary;
    TOstrelMain window;
    new TQuitWhenExposed(window);
    window.show();
    return app.exec();
}
