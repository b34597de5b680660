// The whole-run formats: one document on standard output for every file
// of the run, printed once all of them are checked.
#pragma once

#include <string>
#include <string_view>

#include "CheckedFile.h"
#include "CommandLine.h"

namespace ostrel::cli {

inline constexpr const char* kToolName = "ostrel-check";

// A file name as the text of a whole-run document, which holds UTF-8 text
// only: the name itself when it is UTF-8 (a line break or control
// character in it is the document's own escape, exact), else as
// ostrel::ShownName shows it, \xHH for each byte that is not UTF-8.
std::string NameAsText(std::string_view name);

// For a format where IsWholeRunFormat holds; ends with a line break.
std::string RunDocument(OutputFormat format, const RunFacts& run);

// JSON for scripts (the shape is documented in README.md).
std::string JsonDocument(const RunFacts& run);
// SARIF 2.1.0, for code-scanning tools.
std::string SarifDocument(const RunFacts& run);
// JUnit XML, for the test reports of CI servers.
std::string JunitDocument(const RunFacts& run);

}  // namespace ostrel::cli
