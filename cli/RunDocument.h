// The whole-run formats: one document on standard output for every file
// of the run, printed once all of them are checked.
#pragma once

#include <string>

#include "CheckedFile.h"
#include "CommandLine.h"

namespace ostrel::cli {

inline constexpr const char* kToolName = "ostrel-check";

// For a format where IsWholeRunFormat holds; ends with a line break.
std::string RunDocument(OutputFormat format, const RunFacts& run);

// JSON for scripts (the shape is documented in README.md).
std::string JsonDocument(const RunFacts& run);
// SARIF 2.1.0, for code-scanning tools.
std::string SarifDocument(const RunFacts& run);
// JUnit XML, for the test reports of CI servers.
std::string JunitDocument(const RunFacts& run);

}  // namespace ostrel::cli
