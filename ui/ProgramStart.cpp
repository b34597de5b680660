#include "ProgramStart.h"

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "DefaultSchema.h"
#include "DisplayCheck.h"
#include "MessagePresenter.h"
#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "StartHelp.h"
#include "StartRequest.h"
#include "VOstrel.h"

namespace {

constexpr int kUsageStatus = 2;

// Qt reads options of its own from the arguments it is given (-platform,
// -style...): it is given the program's name only, so that no file name can
// be taken for one of them.
struct QtArguments {
    explicit QtArguments(char* programName) : argv{programName, nullptr} {}
    int argc = 1;
    char* argv[2];
};

int Print(std::string_view text, std::FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return 0;
}

int RefuseUsage(const std::string& problem) {
    std::fprintf(stderr, "ostrel: %s\nTry 'ostrel --help' for more information.\n", problem.c_str());
    return kUsageStatus;
}

int PrintDefaultSchema(char* programName) {
    QtArguments arguments(programName);
    const QCoreApplication app(arguments.argc, arguments.argv);  // knows the program's folder; needs no display
    const QString schema = DefaultSchemaFor(QCoreApplication::applicationDirPath());
    if (schema.isEmpty()) {
        std::fputs("ostrel: no default schema beside the program or in its data folder\n", stderr);
        return 1;
    }
    return Print((schema + QLatin1Char('\n')).toStdString(), stdout);
}

int RunWindow(QApplication& app, const StartFiles& files, const std::function<void(TOstrelMain&)>& beforeShow) {
    TOstrelMain window;
    window.SetStartFiles(files);
    if (beforeShow) beforeShow(window);
    window.show();
    return app.exec();
}

int OpenWindow(char* programName, const StartFiles& files, const std::function<void(TOstrelMain&)>& beforeShow) {
    if (!HasDisplay()) {
        std::fputs(kNoDisplayMessage, stderr);
        return 1;
    }
    QtArguments arguments(programName);
    QApplication app(arguments.argc, arguments.argv);
    ApplyProductInfo();
    MessageBoxPresenter presenter;
    const PresenterInstallation installed(presenter);
    // Declared in this order so that the window, and its reader, are gone
    // before the parser library is shut down.
    const ParserLibrary parserLibrary;
    return RunWindow(app, files, beforeShow);
}

// A program started with no arguments at all still has a name to give Qt.
char* ProgramName(int argc, char** argv) {
    static char fallback[] = "ostrel";
    return argc > 0 && argv[0] ? argv[0] : fallback;
}

}  // namespace

int RunOstrel(int argc, char** argv, const std::function<void(TOstrelMain&)>& beforeShow) {
    const StartRequest request = ReadStartRequest(argc, argv);
    char* const programName = ProgramName(argc, argv);
    switch (request.Action) {
        case StartAction::ShowHelp:
            return Print(StartHelpText(), stdout);
        case StartAction::ShowVersion:
            return Print(StartVersionText(), stdout);
        case StartAction::PrintDefaultSchema:
            return PrintDefaultSchema(programName);
        case StartAction::UsageError:
            return RefuseUsage(request.Problem);
        case StartAction::OpenWindow:
            break;
    }
    return OpenWindow(programName, request.Files, beforeShow);
}
