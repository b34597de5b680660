// bench-source-view DOCUMENT [RUNS]: the source view opened at the last line
// of DOCUMENT, beside a yardstick measured in the same run: one plain pass
// over the file in large blocks counting its line feeds, the least any
// search for a line by number can do. Prints, per run, the first jump (a
// fresh index: it scans the whole file), a jump back to line 1 and again to
// the last line (the index kept), and the yardstick; then medians, the
// ratio first jump / yardstick, and the growth of the resident memory.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SourceView.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Line feeds in the file, read in 1 MiB blocks.
std::uint64_t CountLineFeeds(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return 0;
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::vector<char> block(1 << 20);
    std::uint64_t feeds = 0;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;) {
        const char* const end = block.data() + got;
        for (const char* p = block.data(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) ++feeds;
    }
    std::fclose(in);
    return feeds;
}

long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-source-view DOCUMENT [RUNS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const char* document = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto stamp = StampOf(document);

    std::vector<double> first, again, yardstick;
    long grownKiB = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        const std::uint64_t feeds = CountLineFeeds(document);
        yardstick.push_back(MillisecondsSince(start));
        const MessageDetail last{MessageKind::Error, static_cast<std::int32_t>(feeds), 0, 0, {}};

        const long before = StatusKiB("VmRSS:");
        SourceView view;
        start = Clock::now();
        view.ShowSpot(document, stamp, last);
        first.push_back(MillisecondsSince(start));
        grownKiB = std::max(grownKiB, StatusKiB("VmRSS:") - before);
        if (view.CurrentLine() != feeds)
            std::fprintf(stderr, "shown line %llu, wanted %llu\n", static_cast<unsigned long long>(view.CurrentLine()),
                         static_cast<unsigned long long>(feeds));
        const MessageDetail top{MessageKind::Error, 1, 0, 0, {}};
        start = Clock::now();
        view.ShowSpot(document, stamp, top);
        view.ShowSpot(document, stamp, last);
        again.push_back(MillisecondsSince(start));
        std::printf("run %d first_ms=%.1f again_ms=%.1f yardstick_ms=%.1f lines=%llu\n", run + 1, first.back(),
                    again.back(), yardstick.back(), static_cast<unsigned long long>(feeds));
    }
    std::printf(
        "median first_ms=%.1f again_ms=%.1f yardstick_ms=%.1f ratio_first_to_yardstick=%.2f "
        "rss_growth_kib=%ld\n",
        Median(first), Median(again), Median(yardstick), Median(first) / Median(yardstick), grownKiB);
    return 0;
}
