#include "ProgramStart.h"

#include <QApplication>
#include <cstdio>

#include "DisplayCheck.h"
#include "MessagePresenter.h"
#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "VOstrel.h"

namespace {

int RunWindow(QApplication& app, const std::function<void(TOstrelMain&)>& beforeShow) {
    TOstrelMain window;
    if (beforeShow) beforeShow(window);
    window.show();
    return app.exec();
}

}  // namespace

int RunOstrel(int& argc, char** argv, const std::function<void(TOstrelMain&)>& beforeShow) {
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
    return RunWindow(app, beforeShow);
}
