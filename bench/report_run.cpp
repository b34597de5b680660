// bench-report: one document's report in the real window, as a click on
// Validate makes it, in two timed phases:
//   validate  the window's RunValidation (a fresh reader, the validation and
//             the report text); "text" is building the same report again
//             from the reader's messages, which is part of it
//   show      the window's ShowReport, then the events it left and a paint
//             of the whole window, so that nothing deferred is left out
// Each phase in wall time and in the CPU time of the whole process (the
// parser's thread included), which other load on the machine moves less.
// Each run gets a new window, shown offscreen unless QT_QPA_PLATFORM names
// another platform. Prints one line per run and a last line of medians, in
// milliseconds:
//   median validate_ms=… text_ms=… show_ms=… total_ms=… validate_cpu_ms=…
//          show_cpu_ms=… total_cpu_ms=… bytes=… errors=…
// Exits 2 when a run gives no report or a report other than BuildReport's.
//
// usage: bench-report DOCUMENT SCHEMA [RUNS]      (RUNS default 3)
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>

#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "VOstrel.h"
#include "uValidationReport.h"
#include "window_exposure.h"

namespace {

// One phase's wall time and CPU time, in milliseconds.
struct Phase {
    double Ms = 0;
    double CpuMs = 0;
};

// The CPU time of all the process's threads, ended ones included.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Measures the phase between its construction and Stop().
class PhaseMeter {
public:
    PhaseMeter() : start_(Clock::now()), startCpuMs_(ProcessCpuMs()) {}

    Phase Stop() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - start_).count(), ProcessCpuMs() - startCpuMs_};
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    double startCpuMs_;
};

struct RunFigures {
    Phase Validate;
    Phase Text;
    Phase Show;
    std::size_t Bytes = 0;
    std::size_t Errors = 0;
};

// The report built again from what the window's reader kept of the run.
std::string ReportAgain(const TOstrelMain& window, std::string_view document) {
    const TSAXValidator& validator = *window.FileReader->Validator;
    return BuildReport(document, validator.IsValid, *validator.Messages);
}

bool RunOnce(const std::string& document, const std::string& schema, RunFigures& figures) {
    TOstrelMain window;
    window.show();
    WaitUntilExposed(window);

    const PhaseMeter validate;
    const std::string report = window.RunValidation(document, schema);
    figures.Validate = validate.Stop();
    if (report.empty() || !window.FileReader || !window.FileReader->Validator->Messages) return false;

    const PhaseMeter text;
    const std::string again = ReportAgain(window, document);
    figures.Text = text.Stop();
    if (again != report) return false;

    const PhaseMeter show;
    window.ShowReport(report);
    QCoreApplication::processEvents();
    window.grab();
    figures.Show = show.Stop();

    figures.Bytes = report.size();
    figures.Errors = CountErrors(*window.FileReader->Validator->Messages);
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <class Figure>
double MedianOf(const std::vector<RunFigures>& runs, Figure figure) {
    std::vector<double> values;
    for (const RunFigures& run : runs) values.push_back(figure(run));
    return Median(values);
}

void PrintRun(int run, const RunFigures& figures) {
    std::printf(
        "run %d: validate %.1f ms (cpu %.1f, text %.1f), show %.1f ms (cpu %.1f), report %zu bytes, "
        "%zu errors\n",
        run, figures.Validate.Ms, figures.Validate.CpuMs, figures.Text.Ms, figures.Show.Ms, figures.Show.CpuMs,
        figures.Bytes, figures.Errors);
    std::fflush(stdout);
}

void PrintMedians(const std::vector<RunFigures>& runs) {
    const auto medianOf = [&](auto figure) { return MedianOf(runs, figure); };
    std::printf(
        "median validate_ms=%.1f text_ms=%.1f show_ms=%.1f total_ms=%.1f validate_cpu_ms=%.1f show_cpu_ms=%.1f "
        "total_cpu_ms=%.1f bytes=%zu errors=%zu\n",
        medianOf([](const RunFigures& r) { return r.Validate.Ms; }),
        medianOf([](const RunFigures& r) { return r.Text.Ms; }),
        medianOf([](const RunFigures& r) { return r.Show.Ms; }),
        medianOf([](const RunFigures& r) { return r.Validate.Ms + r.Show.Ms; }),
        medianOf([](const RunFigures& r) { return r.Validate.CpuMs; }),
        medianOf([](const RunFigures& r) { return r.Show.CpuMs; }),
        medianOf([](const RunFigures& r) { return r.Validate.CpuMs + r.Show.CpuMs; }), runs.back().Bytes,
        runs.back().Errors);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench-report DOCUMENT SCHEMA [RUNS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string document = argv[1];
    const std::string schema = argv[2];
    const int runCount = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;

    QApplication app(argc, argv);
    ApplyProductInfo();
    const ParserLibrary parserLibrary;
    std::vector<RunFigures> runs;
    for (int run = 1; run <= runCount; ++run) {
        RunFigures figures;
        if (!RunOnce(document, schema, figures)) {
            std::fprintf(stderr, "bench-report: run %d gave no report, or not BuildReport's\n", run);
            return 2;
        }
        PrintRun(run, figures);
        runs.push_back(figures);
    }
    PrintMedians(runs);
    return 0;
}
