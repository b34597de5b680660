#include "CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace ostrel::cli {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::optional<unsigned> JobCount(std::string_view text) {
    unsigned count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || stop != end || count < 1 || count > kMostJobs) return std::nullopt;
    return count;
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
    if (name == "report") return OutputFormat::Report;
    if (name == "brief") return OutputFormat::Brief;
    if (name == "gnu") return OutputFormat::Gnu;
    if (name == "json") return OutputFormat::Json;
    if (name == "sarif") return OutputFormat::Sarif;
    if (name == "junit") return OutputFormat::Junit;
    return std::nullopt;
}

// Each option's effect: gives the usage error, or an empty text. `spelled`
// is the option as the user wrote it ("--schema", "-s").
using ApplyOption = std::string (*)(Options& options, std::string_view spelled, std::string_view value);

std::string ApplyHelp(Options& options, std::string_view, std::string_view) {
    options.help = true;
    return {};
}

std::string ApplyVersion(Options& options, std::string_view, std::string_view) {
    options.version = true;
    return {};
}

std::string ApplySchema(Options& options, std::string_view spelled, std::string_view value) {
    if (value.empty()) return "option " + Quoted(spelled) + " needs a schema file";
    if (value == kStandardInputArgument) return "the schema cannot be read from standard input";
    options.schemaPaths.emplace_back(value);
    return {};
}

std::string ApplyCatalog(Options& options, std::string_view spelled, std::string_view value) {
    if (value.empty()) return "option " + Quoted(spelled) + " needs a catalog file";
    options.catalogs.emplace_back(value);
    return {};
}

std::string ApplyNoSystemCatalog(Options& options, std::string_view, std::string_view) {
    options.noSystemCatalog = true;
    return {};
}

std::string ApplyFetch(Options& options, std::string_view, std::string_view) {
    options.fetch = true;
    return {};
}

std::string ApplyRefresh(Options& options, std::string_view, std::string_view) {
    options.fetch = true;
    options.refresh = true;
    return {};
}

std::string ApplyCacheInfo(Options& options, std::string_view, std::string_view) {
    options.cacheInfo = true;
    return {};
}

std::string ApplyJobs(Options& options, std::string_view, std::string_view value) {
    const std::optional<unsigned> jobs = JobCount(value);
    if (!jobs)
        return "invalid number of jobs " + Quoted(value) + " (give a whole number from 1 to " +
               std::to_string(kMostJobs) + ")";
    options.jobs = *jobs;
    return {};
}

std::string ApplyMaxFetchTime(Options& options, std::string_view, std::string_view value) {
    unsigned seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    if (error != std::errc() || stop != end || seconds == 0 || seconds > kMostFetchSeconds)
        return "invalid fetch time " + Quoted(value) + " (give whole seconds from 1 to " +
               std::to_string(kMostFetchSeconds) + ")";
    options.maxFetchSeconds = seconds;
    return {};
}

std::string ApplyFormat(Options& options, std::string_view, std::string_view value) {
    const std::optional<OutputFormat> format = FormatNamed(value);
    if (!format) return "unknown format " + Quoted(value) + " (use report, brief, gnu, json, sarif or junit)";
    options.format = *format;
    return {};
}

// "512M", "2G", "64K" (powers of 1024) or plain bytes; more than zero.
std::optional<std::uint64_t> MemorySize(std::string_view text) {
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop == text.data() || number == 0) return std::nullopt;
    const std::string_view unit(stop, static_cast<std::size_t>(end - stop));
    unsigned shift = 0;
    if (unit == "K" || unit == "k") shift = 10;
    else if (unit == "M" || unit == "m") shift = 20;
    else if (unit == "G" || unit == "g") shift = 30;
    else if (!unit.empty()) return std::nullopt;
    if (number > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
    return number << shift;
}

std::string ApplyMaxMemory(Options& options, std::string_view, std::string_view value) {
    const std::optional<std::uint64_t> bytes = MemorySize(value);
    if (!bytes) return "invalid memory size " + Quoted(value) + " (give bytes, or a number with K, M or G)";
    options.maxMemory = *bytes;
    return {};
}

// A whole number from 1 to `most`.
std::optional<std::uint64_t> BoundNumber(std::string_view text, std::uint64_t most) {
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || number < 1 || number > most) return std::nullopt;
    return number;
}

// Sets `bound` from a whole number of `unit` from 1 to `most`, or says why not.
std::string ApplyBound(std::uint64_t& bound, std::string_view value, std::uint64_t most, std::string_view what,
                       std::string_view unit) {
    const std::optional<std::uint64_t> number = BoundNumber(value, most);
    if (!number)
        return "invalid " + std::string(what) + " " + Quoted(value) + " (give a whole number of " + std::string(unit) +
               " from 1 to " + std::to_string(most) + ")";
    bound = *number;
    return {};
}

std::string ApplyMaxDepth(Options& options, std::string_view, std::string_view value) {
    return ApplyBound(options.bounds.depth, value, kMostDepth, "depth", "levels");
}

std::string ApplyMaxExpansion(Options& options, std::string_view, std::string_view value) {
    return ApplyBound(options.bounds.expansion, value, kMostExpansion, "expansion", "characters");
}

struct OptionWord {
    const char* name;  // the long name
    char shortName;    // 0 when there is none
    bool takesValue;
    ApplyOption apply;
};

// A new option is one more line here.
constexpr OptionWord kOptionWords[] = {
    {"schema", 's', true, ApplySchema},
    {"catalog", 0, true, ApplyCatalog},
    {"no-system-catalog", 0, false, ApplyNoSystemCatalog},
    {"fetch", 0, false, ApplyFetch},
    {"refresh", 0, false, ApplyRefresh},
    {"cache-info", 0, false, ApplyCacheInfo},
    {"max-fetch-time", 0, true, ApplyMaxFetchTime},
    {"jobs", 'j', true, ApplyJobs},
    {"format", 0, true, ApplyFormat},
    {"max-memory", 0, true, ApplyMaxMemory},
    {"max-depth", 0, true, ApplyMaxDepth},
    {"max-expansion", 0, true, ApplyMaxExpansion},
    {"help", 'h', false, ApplyHelp},
    {"version", 0, false, ApplyVersion},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptionWords));

// What getopt_long gives back for an option: its short name, or for a long
// name alone a code past every character.
constexpr int kLongOnlyCode = 0x100;
// What getopt_long gives for a file name when asked to keep arguments in order.
constexpr int kFileCode = 1;

int CodeOf(int index) {
    const char shortName = kOptionWords[index].shortName;
    return shortName != 0 ? static_cast<unsigned char>(shortName) : kLongOnlyCode + index;
}

const OptionWord* WordWithCode(int code) {
    for (int i = 0; i < kOptionCount; ++i)
        if (CodeOf(i) == code) return &kOptionWords[i];
    return nullptr;
}

std::vector<option> LongOptions() {
    std::vector<option> table;
    for (int i = 0; i < kOptionCount; ++i)
        table.push_back(
            {kOptionWords[i].name, kOptionWords[i].takesValue ? required_argument : no_argument, nullptr, CodeOf(i)});
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// "-" first: file names come back in place, so that options may follow
// them whatever POSIXLY_CORRECT says; ":" next: a missing value is told
// apart from an unknown option.
std::string ShortOptions() {
    std::string text = "-:";
    for (const OptionWord& word : kOptionWords) {
        if (word.shortName == 0) continue;
        text += word.shortName;
        if (word.takesValue) text += ':';
    }
    return text;
}

// The long option as written, without its value: "--sch" of "--sch=x.xsd".
std::string_view LongSpelling(std::string_view argument) { return argument.substr(0, argument.find('=')); }

bool IsAmbiguous(std::string_view spelled) {
    const std::string_view prefix = spelled.substr(2);
    int matches = 0;
    for (const OptionWord& word : kOptionWords) {
        const std::string_view name = word.name;
        if (name == prefix) return false;
        if (name.starts_with(prefix)) ++matches;
    }
    return matches > 1;
}

// Our own words for what getopt_long refused. `argument` is the element
// it was reading; `code` what it gave in optopt.
std::string Refusal(int result, int code, std::string_view argument) {
    const bool isLong = argument.starts_with("--");
    const std::string spelled =
        isLong ? std::string(LongSpelling(argument)) : std::string("-") + static_cast<char>(code);
    if (result == ':') return "option " + Quoted(spelled) + " needs a value";
    if (isLong && code != 0) return "option " + Quoted(spelled) + " takes no value";
    if (isLong && IsAmbiguous(spelled)) return "option " + Quoted(spelled) + " is ambiguous";
    return "unknown option " + Quoted(spelled);
}

// getopt_long needs writable, NUL-terminated arguments with the program's
// name in front; these are copies, so the caller's stay as they are.
class ArgumentCopy {
public:
    explicit ArgumentCopy(std::span<const char* const> arguments) {
        texts_.emplace_back("ostrel-check");
        for (const char* argument : arguments) texts_.emplace_back(argument);
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(texts_.size()); }
    char** Vector() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

std::string CheckComplete(const Options& options) {
    if (options.help || options.version || options.cacheInfo) return {};
    if (options.schemaPaths.empty()) return "no schema given (use -s SCHEMA.xsd)";
    std::size_t fromStandardInput = 0;
    for (const std::string& file : options.files)
        if (file == kStandardInputArgument) ++fromStandardInput;
    if (fromStandardInput > 1) return "standard input ('-') can be given only once";
    return {};
}

// Reads every option and file name; gives the first usage error.
std::string ReadArguments(ArgumentCopy& arguments, Options& options) {
    const std::vector<option> longOptions = LongOptions();
    const std::string shortOptions = ShortOptions();
    char** vector = arguments.Vector();
    opterr = 0;
    optind = 0;  // starts getopt_long afresh
    for (;;) {
        // The element getopt_long reads next (optind 0 means the first):
        // it rearranges nothing in this mode, so a long option found is this one.
        const char* next = vector[std::max(optind, 1)];
        const std::string_view element = next ? next : "";
        int longIndex = -1;
        const int result = getopt_long(arguments.Count(), vector, shortOptions.c_str(), longOptions.data(), &longIndex);
        if (result == -1) break;
        if (result == kFileCode) {
            options.files.emplace_back(optarg);
            continue;
        }
        const OptionWord* word = result == '?' || result == ':' ? nullptr : WordWithCode(result);
        if (!word) return Refusal(result, optopt, element);
        const std::string spelled =
            longIndex >= 0 ? std::string(LongSpelling(element)) : std::string("-") + word->shortName;
        if (std::string error = word->apply(options, spelled, optarg ? optarg : ""); !error.empty()) return error;
    }
    for (int i = optind; i < arguments.Count(); ++i) options.files.emplace_back(vector[i]);  // after "--"
    return {};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
    CommandLine result;
    ArgumentCopy copy(arguments);
    result.usageError = ReadArguments(copy, result.options);
    if (result.usageError.empty()) result.usageError = CheckComplete(result.options);
    return result;
}

}  // namespace ostrel::cli
