/*
 * Builds the JUnit XML of a finished run as one string. A first pass over the files counts the
 * invalid and failed ones, because those totals stand in the opening testsuite tag; a second pass
 * writes one testcase per file, with a body chosen by its verdict. Message lines have the same
 * form as in the gnu format. Plain text is escaped once, where it enters the markup, so a helper's
 * result must not be escaped again if it is already XML.
 */
#include <algorithm>

#include "OutcomeText.h"
#include "RunDocument.h"
#include "ShownName.h"
#include "com/WideText.h"
#include "XmlText.h"
#include "uValidationReport.h"

namespace ostrel::cli {
namespace {

struct SuiteCounts {
    std::size_t failures = 0;  // invalid files
    std::size_t errors = 0;    // files that could not be checked
};

// A file has one verdict and so raises at most one count; valid files, with or without warnings,
// show only in the total.
SuiteCounts CountOf(const RunFacts& run) {
    SuiteCounts counts;
    for (const CheckedFile& file : run.files) {
        if (file.run.Verdict == RunVerdict::Invalid) ++counts.failures;
        if (file.run.Verdict == RunVerdict::Failed) ++counts.errors;
    }
    return counts;
}

// Line breaks and tabs as references: written as they are, a reader would
// take each for a space.
std::string Attribute(std::string_view name, std::string_view value) {
    std::string escaped;
    // XmlEscaped has to run before the references are added: run afterwards, it would escape their
    // ampersands too.
    for (const char c : XmlEscaped(value)) {
        if (c == '\n') escaped += "&#10;";
        else if (c == '\r') escaped += "&#13;";
        else if (c == '\t') escaped += "&#9;";
        else escaped += c;
    }
    return " " + std::string(name) + "=\"" + escaped + '"';
}

// What XML 1.0 cannot hold (control characters other than tab and line
// breaks, U+FFFE, U+FFFF, bytes that are not UTF-8) would be replaced; a
// name holding any is written escaped instead, so that it stays one name.
std::string NameInXml(std::string_view name) {
    // The two byte sequences are U+FFFE and U+FFFF, which are well-formed UTF-8 and so need a
    // search of their own.
    const bool fits = IsUtf8(name) && name.find("\xEF\xBF\xBE") == std::string_view::npos &&
                      name.find("\xEF\xBF\xBF") == std::string_view::npos &&
                      std::none_of(name.begin(), name.end(), [](char c) {
                          // Without the cast, where char is signed, the byte 0xC3 would be -61 and
                          // an accented letter would pass for a control character.
                          return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
                      });
    return fits ? std::string(name) : ShownName(name);
}

std::size_t ErrorCount(const CheckedFile& file) { return file.run.Messages ? CountErrors(*file.run.Messages) : 0; }

// The messages of a file, one gnu line each, escaped as element content.
std::string MessageLines(const CheckedFile& file) {
    std::string lines;
    const std::string shownName = ShownName(file.name);
    ForEachMessage(file, [&](const MessageDetail& detail) { lines += GnuLine(shownName, detail); });
    if (file.run.Messages && file.run.Messages->UnrecordedErrors() > 0)
        lines += shownName + ": error: " + UnrecordedNotice(*file.run.Messages) + '\n';
    // GnuLine gives plain text, so the joined lines are escaped here in one go.
    return XmlEscaped(lines);
}

std::string CaseBody(const CheckedFile& file) {
    switch (file.run.Verdict) {
        case RunVerdict::Invalid: {
            const std::size_t errors = ErrorCount(file);
            // One error gives "INVALID (1 error)", three give "INVALID (3 errors)".
            const std::string summary = "INVALID (" + std::to_string(errors) + (errors == 1 ? " error)" : " errors)");
            return "      <failure" + Attribute("message", summary) + Attribute("type", "invalid") + ">" +
                   MessageLines(file) + "</failure>\n";
        }
        case RunVerdict::Failed:
            return "      <error" + Attribute("message", file.run.Failure.Text) + Attribute("type", "failed") + ">" +
                   XmlEscaped(file.run.Failure.Text) + "</error>\n";
        case RunVerdict::ValidWithWarnings:
            return "      <system-out>" + MessageLines(file) + "</system-out>\n";
        case RunVerdict::Valid:
            break;
    }
    // An empty body tells TestCase to write a self-closing element.
    return {};
}

std::string TestCase(const CheckedFile& file, std::string_view suiteName) {
    const std::string body = CaseBody(file);
    std::string text = "    <testcase" + Attribute("name", NameInXml(file.name)) + Attribute("classname", suiteName);
    if (body.empty()) return text + "/>\n";
    return text + ">\n" + body + "    </testcase>\n";
}

std::string SchemaProperties(const RunFacts& run) {
    std::string text = "    <properties>\n";
    for (const std::string& schema : run.schemaPaths)
        text += "      <property" + Attribute("name", "schema") + Attribute("value", NameInXml(schema)) + "/>\n";
    return text + "    </properties>\n";
}

}  // namespace

std::string JunitDocument(const RunFacts& run) {
    const SuiteCounts counts = CountOf(run);
    // Five files with one invalid and one failed give tests 5, failures 1 and errors 1.
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n  <testsuite" +
                           Attribute("name", kToolName) + Attribute("tests", std::to_string(run.files.size())) +
                           Attribute("failures", std::to_string(counts.failures)) +
                           Attribute("errors", std::to_string(counts.errors)) + Attribute("skipped", "0") + ">\n";
    document += SchemaProperties(run);
    for (const CheckedFile& file : run.files) document += TestCase(file, kToolName);
    return document + "  </testsuite>\n</testsuites>\n";
}

}  // namespace ostrel::cli
