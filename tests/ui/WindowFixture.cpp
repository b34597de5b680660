/*
 * Drives the window through key presses and clicks, and makes the reports that the tests compare
 * its text box with, using a reader separate from the window's own.
 */
#include "WindowFixture.h"
#include "OstrelParser.h"

#include <QTest>

#include "MSXML6_TLB.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {

WindowTest::WindowTest() {
    // A constructor cannot use ASSERT_TRUE, which returns from its function.
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void WindowTest::Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    // Needed for an empty text, for which keyClicks presses nothing.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void WindowTest::Validate(const QString& xmlPath, const QString& schemaPath) {
    Type(window.edXMLFile, xmlPath);
    Type(window.edXMLSchemaFile, schemaPath);
    QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
}

QString WindowTest::Shown() const { return window.meDetail->toPlainText(); }

void DeliverQueuedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString AsShown(const std::string& report) { return Q(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

std::string ReferenceReport(const std::string& xmlPath, const std::string& schemaPath) {
    TXMLFileReader reader;
    reader.Silent = true;
    return ValidateAndReport(reader, xmlPath, schemaPath).Report;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

CreationFailure::CreationFailure(HRESULT status) { SetCreationFailure(status); }
// Sets S_OK, not the status before, so an inner scope would end an outer one's failure too.
CreationFailure::~CreationFailure() { SetCreationFailure(S_OK); }

}  // namespace ostrel::test
