// bench-cancel DOCUMENT SCHEMA [RUNS]: how soon the window's Cancel ends a
// run. The yardstick, measured first in the same process, is one whole run
// of the window on DOCUMENT; then each run is cancelled by a click on the
// button at a quarter, half and three quarters of that time, and the time
// from the click to the run's end is taken. Prints each cancel and the
// median, in milliseconds and as a share of the whole run.
// Exits 2 when a cancelled run does not give the cancelled report.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ParserLibrary.h"
#include "ProductInfo.h"
#include "VOstrel.h"
#include "window_exposure.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double WholeRunMs(const std::string& document, const std::string& schema) {
    TOstrelMain window;
    window.show();
    WaitUntilExposed(window);
    const auto start = Clock::now();
    window.RunValidation(document, schema);
    return MillisecondsBetween(start, Clock::now());
}

// The time from the click on Cancel to the run's end; negative when the
// run was not cancelled.
double CancelAfter(const std::string& document, const std::string& schema, int afterMs) {
    TOstrelMain window;
    window.show();
    WaitUntilExposed(window);
    Clock::time_point clicked{};
    QTimer::singleShot(afterMs, &window, [&] {
        clicked = Clock::now();
        window.bbtValidate->click();
    });
    const std::string report = window.RunValidation(document, schema);
    const auto ended = Clock::now();
    if (clicked == Clock::time_point{} || report.find(", was cancelled after ") == std::string::npos) return -1;
    return MillisecondsBetween(clicked, ended);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-cancel DOCUMENT SCHEMA [RUNS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    ApplyProductInfo();
    const ParserLibrary parserLibrary;
    const std::string document = argv[1];
    const std::string schema = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    const double wholeMs = WholeRunMs(document, schema);
    std::printf("whole run (yardstick) %.1f ms\n", wholeMs);
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        for (const double share : {0.25, 0.5, 0.75}) {
            const double latency = CancelAfter(document, schema, static_cast<int>(wholeMs * share));
            if (latency < 0) {
                std::fprintf(stderr, "run %d at %.0f%%: not cancelled\n", run + 1, share * 100);
                return 2;
            }
            latencies.push_back(latency);
            std::printf("run %d cancel at %.0f%% of the run: ended %.2f ms after the click\n", run + 1, share * 100,
                        latency);
            std::fflush(stdout);
        }
    }
    const double median = Median(latencies);
    std::printf("median cancel_to_end_ms=%.2f max_ms=%.2f whole_run_ms=%.1f ratio_to_whole_run=%.5f\n", median,
                *std::max_element(latencies.begin(), latencies.end()), wholeMs, median / wholeMs);
    return 0;
}
