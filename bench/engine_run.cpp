// bench-engine: one validation run exactly as the window makes it: a fresh
// file reader, kept silent, validating DOCUMENT against SCHEMA (the schema
// is loaded anew), then the report. Prints the verdict and the report's
// length (with --report, the report itself); exits 0 when a verdict was
// reached, 2 when the run failed.
//
// usage: bench-engine [--report] DOCUMENT SCHEMA
#include <cstdio>
#include <string_view>

#include "ParserLibrary.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace {

// The count the report ends with, "0" when it has none (a valid document).
std::string_view ErrorCount(std::string_view report) {
    constexpr std::string_view kCount = "Num of errors: ";
    const std::size_t at = report.rfind(kCount);
    return at == std::string_view::npos ? std::string_view("0") : report.substr(at + kCount.size());
}

RunOutcome RunOnce(std::string_view document, std::string_view schema) {
    TXMLFileReader reader;
    reader.Silent = true;
    return ValidateAndReport(reader, document, schema);
}

}  // namespace

int main(int argc, char** argv) {
    const bool printReport = argc == 4 && std::string_view(argv[1]) == "--report";
    if (argc != 3 && !printReport) {
        std::fprintf(stderr, "usage: bench-engine [--report] DOCUMENT SCHEMA\n");
        return 2;
    }
    const int first = printReport ? 2 : 1;
    const ParserLibrary apartment;
    if (!apartment.Ready()) {
        std::fprintf(stderr, "bench-engine: the parser library did not start\n");
        return 2;
    }
    const RunOutcome run = RunOnce(argv[first], argv[first + 1]);
    if (printReport) std::printf("%s\n", run.Report.c_str());
    const std::string_view errors = ErrorCount(run.Report);
    std::printf("verdict: %s, errors: %.*s, report: %zu bytes\n", VerdictName(run.Verdict).data(),
                static_cast<int>(errors.size()), errors.data(), run.Report.size());
    return run.Verdict == RunVerdict::Failed ? 2 : 0;
}
