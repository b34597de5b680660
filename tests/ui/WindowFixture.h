// The window, shown on the offscreen platform, with its modal windows
// answered; and what the tests around it share.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "com/ComTypes.h"
#include "ModalAnswerer.h"
#include "TestFiles.h"
#include "VOstrel.h"

// Lets the tests' failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ostrel::test {

class WindowTest : public ::testing::Test {
protected:
    WindowTest();

    // Replaces a box's text by typing, as a user would.
    static void Type(QLineEdit* box, const QString& text);
    // Types both paths and clicks Validate.
    void Validate(const QString& xmlPath, const QString& schemaPath);
    QString Shown() const;

    ModalAnswerer answerer;  // first: it must outlive the window
    ScratchDir dir;
    TOstrelMain window;
};

// Delivers every event queued so far: what the window queued for itself (the
// run for the files named at start, which ends before this returns) and
// what the platform queued (a minimised window's new state). A test that
// checks that something did not happen looks after this, not after a delay.
void DeliverQueuedEvents();

// A report as the window's text box gives it back: each CR LF as LF.
QString AsShown(const std::string& report);
// The report a fresh reader gives on the same files.
std::string ReferenceReport(const std::string& xmlPath, const std::string& schemaPath);
QString Q(const std::string& text);

// Makes every reader creation fail until the end of the scope.
class CreationFailure {
public:
    explicit CreationFailure(HRESULT status);
    ~CreationFailure();
    CreationFailure(const CreationFailure&) = delete;
    CreationFailure& operator=(const CreationFailure&) = delete;
};

}  // namespace ostrel::test
