// The Ostrel window: pick an XML file and an XML Schema, validate, read the
// report. The widgets come from the form VOstrel.ui and keep its names.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <string_view>

#include "StartRequest.h"
#include "ui_VOstrel.h"
#include "uXMLFileReader.h"

class QFileDialog;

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

    // One run on a new reader; gives the report, or an empty text when a
    // path was refused (the user has been told why in a box).
    std::string RunValidation(const std::string& xmlPath, const std::string& schemaPath);
    // Puts a report into the report box, replacing what it held.
    void ShowReport(std::string_view report);
    void ChooseXMLFile();
    void ChooseXMLSchemaFile();
    // The files named on the command line: the first show puts them into the
    // boxes and, when both are named, validates them.
    void SetStartFiles(const TStartFiles& files);

public slots:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void bbtValidateClick();
    void sbOpenXMLFileClick();
    void sbOpenXMLSchemaFileClick();
    void miAbout1Click();
    void miExit1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUpGeometry();
    void SetUpDialogs();
    void ConnectHandlers();
    std::string CheckedValidation(const std::string& xmlPath, const std::string& schemaPath);
    void RefusePath(const char* message);
    void FillBoxesAtStart();

    TStartFiles startFiles_;

    bool shownBefore_ = false;
};
