// The Ostrel window: pick an XML file and an XML Schema, validate, read the
// report. The widgets come from the form VOstrel.ui and keep its names.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "BackgroundRun.h"
#include "FileStamp.h"
#include "StartRequest.h"
#include "ui_VOstrel.h"
#include "uXMLFileReader.h"

class QFileDialog;
class QShortcut;
class QTimer;
class MessageNavigator;
class RunStatus;
class SourceView;

class TOstrelMain : public QMainWindow, public Ui::OstrelMain {
    Q_OBJECT

public:
    explicit TOstrelMain(QWidget* parent = nullptr);
    ~TOstrelMain() override;
    TOstrelMain(const TOstrelMain&) = delete;
    TOstrelMain& operator=(const TOstrelMain&) = delete;

    // The engine's reader; empty while it could not be built.
    std::unique_ptr<TXMLFileReader> FileReader;
    // Made once and kept, so that each opens on the file chosen last.
    QFileDialog* dlgOpenXMLFile;
    QFileDialog* dlgOpenXMLSchemaFile;
    // The source view of the messages' spots; made when first asked for.
    SourceView* dlgSource = nullptr;
    MessageNavigator* Navigator;
    // How far a run has come; in the status bar, shown only while a run
    // that lasts is going.
    RunStatus* RunProgressBox;
    // Hooks each run calls besides the window's own, on the parser thread:
    // told of the run's progress after the window, and asked for a cancel
    // besides the Cancel button. Unset in the program; tests hold a run at
    // a known point of its progress with them, whatever the machine's speed.
    RunHooks ExtraRunHooks;

    // One run on a new reader; gives the report, or an empty text when a
    // path was refused (the user has been told why in a box).
    std::string RunValidation(const std::string& xmlPath, const std::string& schemaPath);
    // Puts a report into the report box, replacing what it held; a report
    // alone has no messages to step through.
    void ShowReport(std::string_view report);
    // The same for a run's report, with its messages to step through.
    void ShowOutcome(const RunOutcome& outcome);
    // Whether a run is going; the window's event loop keeps turning meanwhile.
    bool Validating() const { return run_.Running(); }
    // Stops the run that is going; its report says it was cancelled.
    void CancelValidation();
    void ChooseXMLFile();
    void ChooseXMLSchemaFile();
    // The files named on the command line: the first show puts them into the
    // boxes and, when both are named, validates them.
    void SetStartFiles(const StartFiles& files);

public slots:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void bbtValidateClick();
    void sbOpenXMLFileClick();
    void sbOpenXMLSchemaFileClick();
    void miAbout1Click();
    void miExit1Click();
    // Opens the source view at the message's spot.
    void ShowMessageSpot(const MessageDetail& message);
    // Moves an open source view to the message's spot.
    void FollowMessageSpot(const MessageDetail& message);

protected:
    void showEvent(QShowEvent* event) override;
    // During a run, closing cancels it first; the window closes when it ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpGeometry();
    void SetUpDialogs();
    void ConnectHandlers();
    void SetUpMessageNavigation();
    RunOutcome ValidationOutcome(const std::string& xmlPath, const std::string& schemaPath);
    RunOutcome CheckedValidation(const std::string& xmlPath, const std::string& schemaPath);
    void RefusePath(const char* message);
    void FillBoxesAtStart();
    void SetUpRunControls();
    RunOutcome RunInBackground(const std::string& xmlPath, const std::string& schemaPath);
    void ShowRunning(bool running);
    void ShowProgress();

    BackgroundRun run_;
    QTimer* progressTicks_ = nullptr;
    QShortcut* cancelKey_ = nullptr;
    bool closeAfterRun_ = false;

    StartFiles startFiles_;

    bool shownBefore_ = false;
    // The XML file of the last run as it was when the run began: the
    // source view reads it and tells whether it changed since.
    std::filesystem::path validatedFile_;
    std::optional<FileStamp> validatedStamp_;
};
