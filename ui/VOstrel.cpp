#include "VOstrel.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QIcon>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <optional>
#include <utility>

#include "CentredMessageBox.h"
#include "CursorOverride.h"
#include "DefaultSchema.h"
#include "ReadableFile.h"
#include "FileDropFilter.h"
#include "MessageNavigator.h"
#include "PathText.h"
#include "ReportDisplay.h"
#include "RightAnchors.h"
#include "RunStatus.h"
#include "SourceView.h"
#include "WindowPlacement.h"
#include "ValidationRun.h"
#include "com/FailureTrap.h"
#include "uValidationReport.h"

namespace {

// The client area below the menu bar, as the form was laid out.
constexpr QSize kClientSize{387, 295};
// The setup strip's controls were placed for a font 11 pixels high.
constexpr int kDesignFontPixels = 11;

// A run shorter than this shows no progress, so that it does not flicker.
constexpr int kProgressDelayMs = 300;
constexpr int kProgressTickMs = 100;

constexpr char kXMLPathMessage[] = "A valid path to an XML file must be specified.";
constexpr char kSchemaPathMessage[] = "A valid path to an XML Schema file must be specified.";
constexpr char kAboutText[] =
    "The Ostrel utility program simply allows you to compare\n"
    "an XML file against an XML Schema file (xsd) to ensure that your XML file\n"
    "is valid.";

std::unique_ptr<TXMLFileReader> MakeSilentReader() {
    auto reader = std::make_unique<TXMLFileReader>();
    reader->Silent = true;
    return reader;
}

QFileDialog* MakeOpenDialog(QWidget* owner, const char* name, const QString& title, const QString& filter) {
    auto* dialog = new QFileDialog(owner, title);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

constexpr char kUntoldChoiceMessage[] =
    "The chosen file's name is not UTF-8, and the file dialog shows another name the same way: "
    "it cannot tell which one was chosen. Name the file on the command line, or drop it on the box.";

// Runs `dialog`; on acceptance the chosen file's full path replaces the
// box's text. Cancelling changes nothing, and so does a choice the dialog
// cannot tell from a look-alike.
void ChooseInto(QFileDialog* dialog, QLineEdit* box) {
    if (dialog->exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return;
    const std::optional<std::string> path = PathOfDialogChoice(chosen.first());
    if (!path) {
        ShowCentredMessage(box->window(), QMessageBox::Warning, QCoreApplication::applicationName(),
                           QString::fromLatin1(kUntoldChoiceMessage));
        return;
    }
    box->setText(TextOfPath(*path));
    dialog->selectFile(chosen.first());
}

}  // namespace

TOstrelMain::TOstrelMain(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    SetUpGeometry();
    SetUpDialogs();
    ConnectHandlers();
    SetUpMessageNavigation();
    SetUpRunControls();
    FormCreate();
}

TOstrelMain::~TOstrelMain() { FormDestroy(); }

void TOstrelMain::SetUpGeometry() {
    setWindowIcon(QIcon(QStringLiteral(":/ostrel/ostrel.xpm")));
    bbtValidate->setIcon(QIcon(QStringLiteral(":/ostrel/validate.xpm")));

    QFont designFont = pnlSetup->font();
    designFont.setPixelSize(kDesignFontPixels);
    pnlSetup->setFont(designFont);
    // Labels fit their text, as they did in the font they were laid out for.
    for (QLabel* label : {lblXMLFile, lblXMLSchema}) label->resize(label->size().expandedTo(label->sizeHint()));

    auto* anchors = new RightAnchors(pnlSetup, kClientSize.width());
    anchors->Stretch(edXMLFile);
    anchors->Stretch(edXMLSchemaFile);
    anchors->Follow(sbOpenXMLFile);
    anchors->Follow(sbOpenXMLSchemaFile);
    anchors->Follow(bbtValidate);
    new FileDropFilter(edXMLFile);
    new FileDropFilter(edXMLSchemaFile);

    resize(kClientSize.width(), kClientSize.height() + mmVerify->heightForWidth(kClientSize.width()));
    // The frame's size is not known before the window is shown: the window's
    // own size has to do.
    if (const QScreen* shownOn = screen()) move(PlaceOnScreen(kDesignedPosition, size(), shownOn->availableGeometry()));
}

void TOstrelMain::SetUpDialogs() {
    dlgOpenXMLFile = MakeOpenDialog(this, "dlgOpenXMLFile", QStringLiteral("Select an XML File"),
                                    QStringLiteral("XML Files (*.xml)"));
    dlgOpenXMLSchemaFile = MakeOpenDialog(this, "dlgOpenXMLSchemaFile", QStringLiteral("Select an XML Schema File"),
                                          QStringLiteral("XML Schema Files (*.xsd)"));
}

void TOstrelMain::ConnectHandlers() {
    connect(bbtValidate, &QToolButton::clicked, this, &TOstrelMain::bbtValidateClick);
    connect(sbOpenXMLFile, &QToolButton::clicked, this, &TOstrelMain::sbOpenXMLFileClick);
    connect(miOpenXMLFile1, &QAction::triggered, this, &TOstrelMain::sbOpenXMLFileClick);
    connect(sbOpenXMLSchemaFile, &QToolButton::clicked, this, &TOstrelMain::sbOpenXMLSchemaFileClick);
    connect(miOpenXMLSchemaFile1, &QAction::triggered, this, &TOstrelMain::sbOpenXMLSchemaFileClick);
    connect(miAbout1, &QAction::triggered, this, &TOstrelMain::miAbout1Click);
    connect(miExit1, &QAction::triggered, this, &TOstrelMain::miExit1Click);
}

// Enter on a message, and moving the cursor to it, need the keyboard in the
// report box.
void TOstrelMain::SetUpMessageNavigation() {
    meDetail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Navigator = new MessageNavigator(meDetail, this);
    connect(Navigator, &MessageNavigator::Chosen, this, &TOstrelMain::ShowMessageSpot);
    connect(Navigator, &MessageNavigator::Stepped, this, &TOstrelMain::FollowMessageSpot);
}

// The progress strip lives in a status bar that is there only while a run
// shows it, so that the window between runs keeps its layout.
void TOstrelMain::SetUpRunControls() {
    RunProgressBox = new RunStatus;
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(RunProgressBox, 1);
    statusBar()->hide();
    progressTicks_ = new QTimer(this);
    progressTicks_->setInterval(kProgressTickMs);
    connect(progressTicks_, &QTimer::timeout, this, &TOstrelMain::ShowProgress);
    cancelKey_ =
        new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &TOstrelMain::CancelValidation, Qt::WindowShortcut);
    cancelKey_->setEnabled(false);
}

void TOstrelMain::ShowMessageSpot(const MessageDetail& message) {
    if (validatedFile_.empty()) return;
    if (!dlgSource) {
        dlgSource = new SourceView(this);
        connect(dlgSource, &SourceView::NextMessageWanted, Navigator, &MessageNavigator::StepToNext);
        connect(dlgSource, &SourceView::PreviousMessageWanted, Navigator, &MessageNavigator::StepToPrevious);
    }
    dlgSource->ShowSpot(validatedFile_, validatedStamp_, message);
    dlgSource->show();
    dlgSource->raise();
    dlgSource->activateWindow();
}

void TOstrelMain::FollowMessageSpot(const MessageDetail& message) {
    if (dlgSource && dlgSource->isVisible()) dlgSource->ShowSpot(validatedFile_, validatedStamp_, message);
}

void TOstrelMain::FormCreate() {
    const auto failure = FailureOf([&] { FileReader = MakeSilentReader(); });
    if (failure)
        ShowCentredMessage(this, QMessageBox::Critical, QCoreApplication::applicationName(),
                           QString::fromStdString(*failure));
}

void TOstrelMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TOstrelMain::SetStartFiles(const StartFiles& files) { startFiles_ = files; }

// A window that is restored or shown again keeps whatever the user typed.
// The run for the files named at start is queued, so that the window is on
// screen before the run begins, and goes the way a click on Validate goes.
void TOstrelMain::FormShow() {
    if (std::exchange(shownBefore_, true)) return;
    FillBoxesAtStart();
    if (startFiles_.Both()) QTimer::singleShot(0, bbtValidate, &QAbstractButton::click);
}

// The default schema is only looked for when no schema was named.
void TOstrelMain::FillBoxesAtStart() {
    if (!startFiles_.XMLFile.empty()) edXMLFile->setText(TextOfPath(startFiles_.XMLFile));
    const QString schema = startFiles_.SchemaFile.empty() ? DefaultSchemaFor(QCoreApplication::applicationDirPath())
                                                          : TextOfPath(startFiles_.SchemaFile);
    if (!schema.isEmpty()) edXMLSchemaFile->setText(schema);
}

void TOstrelMain::FormDestroy() {
    run_.Settle();
    FileReader.reset();
}

// During a run, the button is Cancel.
void TOstrelMain::bbtValidateClick() {
    if (Validating()) {
        CancelValidation();
        return;
    }
    const std::string xmlPath = PathOfText(edXMLFile->text());
    const std::string schemaPath = PathOfText(edXMLSchemaFile->text());
    // The spots it showed belong to the report that is being replaced.
    if (dlgSource) dlgSource->hide();
    RunOutcome outcome;
    {
        const CursorOverride busy(Qt::BusyCursor);
        outcome = ValidationOutcome(xmlPath, schemaPath);
    }
    ShowOutcome(outcome);
}

void TOstrelMain::ShowReport(std::string_view report) { meDetail->setPlainText(ReportForDisplay(report)); }

void TOstrelMain::ShowOutcome(const RunOutcome& outcome) {
    ShowReport(outcome.Report);
    Navigator->UseMessages(MessageSpots(outcome.Messages, SpansForDisplay(outcome.Report, outcome.MessageSpans)));
}

std::string TOstrelMain::RunValidation(const std::string& xmlPath, const std::string& schemaPath) {
    return ValidationOutcome(xmlPath, schemaPath).Report;
}

RunOutcome TOstrelMain::ValidationOutcome(const std::string& xmlPath, const std::string& schemaPath) {
    RunOutcome outcome;
    if (const auto failure = FailureOf([&] { outcome = CheckedValidation(xmlPath, schemaPath); })) {
        outcome = RunOutcome{};
        outcome.Report = BuildFailureReport(*failure);
    }
    return outcome;
}

// Whatever this throws ends the run with the failure report. A reader that
// cannot be built leaves the window without one; the next run tries again.
RunOutcome TOstrelMain::CheckedValidation(const std::string& xmlPath, const std::string& schemaPath) {
    // The reader belongs to the run that is going until it ends.
    if (Validating()) return {};
    run_.Settle();
    FileReader.reset();
    FileReader = MakeSilentReader();
    if (!ostrel::IsExistingFile(xmlPath)) {
        RefusePath(kXMLPathMessage);
        return {};
    }
    if (!ostrel::IsExistingFile(schemaPath)) {
        RefusePath(kSchemaPathMessage);
        return {};
    }
    meDetail->clear();
    validatedFile_ = xmlPath;
    validatedStamp_ = StampOf(validatedFile_);
    return RunInBackground(xmlPath, schemaPath);
}

RunOutcome TOstrelMain::RunInBackground(const std::string& xmlPath, const std::string& schemaPath) {
    RunRequest request;
    request.DocumentPath = xmlPath;
    request.SchemaPaths.push_back(schemaPath);
    request.Hooks = ExtraRunHooks;
    // Off at every start: the network is used only when asked for in this session.
    request.Fetch.enabled = miFetchRemoteSchemas1->isChecked();
    ShowRunning(true);
    RunOutcome outcome = run_.RunToEnd(*FileReader, std::move(request));
    ShowRunning(false);
    if (std::exchange(closeAfterRun_, false)) QTimer::singleShot(0, this, &QWidget::close);
    return outcome;
}

void TOstrelMain::CancelValidation() {
    if (Validating()) run_.Cancel();
}

// What would start another run or change this one's files is off while a
// run goes; the report box stays readable.
void TOstrelMain::ShowRunning(bool running) {
    for (QWidget* control : {static_cast<QWidget*>(edXMLFile), static_cast<QWidget*>(edXMLSchemaFile),
                             static_cast<QWidget*>(sbOpenXMLFile), static_cast<QWidget*>(sbOpenXMLSchemaFile)})
        control->setEnabled(!running);
    for (QAction* item : {miOpenXMLFile1, miOpenXMLSchemaFile1, miFetchRemoteSchemas1}) item->setEnabled(!running);
    bbtValidate->setText(running ? QStringLiteral("Cancel") : QStringLiteral("Validate"));
    bbtValidate->setIcon(running ? style()->standardIcon(QStyle::SP_BrowserStop)
                                 : QIcon(QStringLiteral(":/ostrel/validate.xpm")));
    cancelKey_->setEnabled(running);
    if (running) {
        progressTicks_->start();
        return;
    }
    progressTicks_->stop();
    statusBar()->hide();
}

void TOstrelMain::ShowProgress() {
    if (!Validating() || run_.Elapsed().count() < kProgressDelayMs) return;
    RunProgressBox->Show(run_.Progress(), run_.Elapsed());
    statusBar()->show();
    // In a large font the progress text is wider than the window was made.
    const int needed = statusBar()->minimumSizeHint().width();
    if (needed > width()) resize(needed, height());
}

void TOstrelMain::RefusePath(const char* message) {
    ShowCentredMessage(this, QMessageBox::Critical, QStringLiteral("Error"), QString::fromLatin1(message));
}

void TOstrelMain::sbOpenXMLFileClick() { ChooseXMLFile(); }
void TOstrelMain::sbOpenXMLSchemaFileClick() { ChooseXMLSchemaFile(); }
void TOstrelMain::ChooseXMLFile() { ChooseInto(dlgOpenXMLFile, edXMLFile); }
void TOstrelMain::ChooseXMLSchemaFile() { ChooseInto(dlgOpenXMLSchemaFile, edXMLSchemaFile); }

void TOstrelMain::miAbout1Click() {
    ShowCentredMessage(this, QMessageBox::Information, QStringLiteral("Information"), QString::fromLatin1(kAboutText));
}

void TOstrelMain::miExit1Click() { close(); }

void TOstrelMain::closeEvent(QCloseEvent* event) {
    if (Validating()) {
        closeAfterRun_ = true;
        CancelValidation();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
