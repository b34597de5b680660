// Ostrel: validates one XML file against one XML Schema in a window.
#include <QApplication>
#include <cstdio>

#include "DisplayCheck.h"
#include "MessagePresenter.h"
#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "VOstrel.h"

namespace {

int RunWindow(QApplication& app) {
    TOstrelMain window;
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fputs(kNoDisplayMessage, stderr);
        return 1;
    }
    QApplication app(argc, argv);
    ApplyProductInfo();
    TMessageBoxPresenter presenter;
    const TPresenterInstallation installed(presenter);
    // Declared in this order so that the window, and its reader, are gone
    // before the parser library is shut down.
    const TParserLibrary parserLibrary;
    return RunWindow(app);
}
