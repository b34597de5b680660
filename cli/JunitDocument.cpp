#include "OutcomeText.h"
#include "RunDocument.h"
#include "XmlText.h"
#include "uValidationReport.h"

namespace ostrel::cli {
namespace {

struct SuiteCounts {
    std::size_t failures = 0;  // invalid files
    std::size_t errors = 0;    // files that could not be checked
};

SuiteCounts CountOf(const RunFacts& run) {
    SuiteCounts counts;
    for (const CheckedFile& file : run.files) {
        if (file.verdict == TRunVerdict::Invalid) ++counts.failures;
        if (file.verdict == TRunVerdict::Failed) ++counts.errors;
    }
    return counts;
}

std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + XmlEscaped(value) + '"';
}

std::size_t ErrorCount(const CheckedFile& file) {
    return file.messages ? CountErrors(*file.messages) : 0;
}

// The messages of a file, one gnu line each, escaped as element content.
std::string MessageLines(const CheckedFile& file) {
    std::string lines;
    ForEachMessage(file, [&](const TMessageDetail& detail) { lines += GnuLine(file.name, detail); });
    if (file.messages && file.messages->UnrecordedErrors() > 0)
        lines += file.name + ": error: " + UnrecordedNotice(*file.messages) + '\n';
    return XmlEscaped(lines);
}

std::string CaseBody(const CheckedFile& file) {
    switch (file.verdict) {
        case TRunVerdict::Invalid: {
            const std::size_t errors = ErrorCount(file);
            const std::string summary = "INVALID (" + std::to_string(errors) + (errors == 1 ? " error)" : " errors)");
            return "      <failure" + Attribute("message", summary) + Attribute("type", "invalid") + ">" +
                   MessageLines(file) + "</failure>\n";
        }
        case TRunVerdict::Failed:
            return "      <error" + Attribute("message", file.failureReason) + Attribute("type", "failed") + ">" +
                   XmlEscaped(file.failureReason) + "</error>\n";
        case TRunVerdict::ValidWithWarnings: return "      <system-out>" + MessageLines(file) + "</system-out>\n";
        case TRunVerdict::Valid: break;
    }
    return {};
}

std::string TestCase(const CheckedFile& file, std::string_view suiteName) {
    const std::string body = CaseBody(file);
    std::string text = "    <testcase" + Attribute("name", file.name) + Attribute("classname", suiteName);
    if (body.empty()) return text + "/>\n";
    return text + ">\n" + body + "    </testcase>\n";
}

std::string SchemaProperties(const RunFacts& run) {
    std::string text = "    <properties>\n";
    for (const std::string& schema : run.schemaPaths)
        text += "      <property" + Attribute("name", "schema") + Attribute("value", schema) + "/>\n";
    return text + "    </properties>\n";
}

}  // namespace

std::string JunitDocument(const RunFacts& run) {
    const SuiteCounts counts = CountOf(run);
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n  <testsuite" +
                           Attribute("name", kToolName) + Attribute("tests", std::to_string(run.files.size())) +
                           Attribute("failures", std::to_string(counts.failures)) +
                           Attribute("errors", std::to_string(counts.errors)) + Attribute("skipped", "0") + ">\n";
    document += SchemaProperties(run);
    for (const CheckedFile& file : run.files) document += TestCase(file, kToolName);
    return document + "  </testsuite>\n</testsuites>\n";
}

}  // namespace ostrel::cli
