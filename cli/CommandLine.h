// The command line of ostrel-check: the options it asks for, or the reason
// it cannot be used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ParseBounds.h"

namespace ostrel::cli {

enum class OutputFormat { Report, Brief, Gnu, Json, Sarif, Junit };

// The formats that print one document for the whole run, after every file
// is checked, rather than text per file.
constexpr bool IsWholeRunFormat(OutputFormat format) {
    return format == OutputFormat::Json || format == OutputFormat::Sarif || format == OutputFormat::Junit;
}

// The name under which standard input is given on the command line.
inline constexpr std::string_view kStandardInputArgument = "-";

struct Options {
    std::vector<std::string> schemaPaths;  // one or more, in argument order
    std::vector<std::string> catalogs;     // --catalog, in argument order
    bool noSystemCatalog = false;
    bool fetch = false;              // --fetch, or --refresh
    bool refresh = false;            // --refresh
    bool cacheInfo = false;          // --cache-info: list the fetch cache and exit
    unsigned maxFetchSeconds = 0;    // --max-fetch-time: all of one schema's fetches; 0: the engine's default
    std::vector<std::string> files;  // in argument order; "-" is standard input; none: check the schemas alone
    OutputFormat format = OutputFormat::Report;
    unsigned jobs = 0;            // 0: one per core
    std::uint64_t maxMemory = 0;  // bytes a file's check may take; 0: the engine's default
    ParseBounds bounds;           // --max-depth, --max-expansion
    bool help = false;
    bool version = false;
};

struct CommandLine {
    Options options;
    std::string usageError;  // empty when the command line can be used
};

// The longest --max-fetch-time accepted, in seconds: a day.
inline constexpr unsigned kMostFetchSeconds = 86'400;

// The deepest --max-depth accepted: the parser's time grows with the
// square of the depth, so deeper would not end in a useful time.
inline constexpr std::uint64_t kMostDepth = 1'000'000;

// The largest --max-expansion accepted, in characters (2 GiB of text).
inline constexpr std::uint64_t kMostExpansion = std::uint64_t{1} << 30;

// The largest number of parallel jobs accepted.
inline constexpr unsigned kMostJobs = 1024;

// Reads the arguments that follow the program name.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

}  // namespace ostrel::cli
