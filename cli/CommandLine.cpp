#include "CommandLine.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace ostrel::cli {
namespace {

struct OptionWord {
    std::string_view name;     // the long name, which identifies the option
    char shortName;            // 0 when there is none
    bool takesValue;
};

constexpr OptionWord kOptionWords[] = {
    {"schema", 's', true},
    {"jobs", 'j', true},
    {"format", 0, true},
    {"help", 'h', false},
    {"version", 0, false},
};

const OptionWord* FindLong(std::string_view name) {
    for (const OptionWord& word : kOptionWords)
        if (word.name == name) return &word;
    return nullptr;
}

const OptionWord* FindShort(char name) {
    for (const OptionWord& word : kOptionWords)
        if (word.shortName != 0 && word.shortName == name) return &word;
    return nullptr;
}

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
    return std::nullopt;
}

// Applies one option; gives the usage error, or an empty text.
std::string Apply(Options& options, const OptionWord& word, std::string_view spelled,
                  std::string_view value) {
    if (word.name == "help") {
        options.help = true;
    } else if (word.name == "version") {
        options.version = true;
    } else if (word.name == "schema") {
        if (!options.schemaPath.empty()) return "the schema is given more than once";
        if (value.empty()) return "option " + Quoted(spelled) + " needs a schema file";
        if (value == kStandardInputArgument) return "the schema cannot be read from standard input";
        options.schemaPath = value;
    } else if (word.name == "jobs") {
        const std::optional<unsigned> jobs = JobCount(value);
        if (!jobs)
            return "invalid number of jobs " + Quoted(value) + " (give a whole number from 1 to " +
                   std::to_string(kMostJobs) + ")";
        options.jobs = *jobs;
    } else if (word.name == "format") {
        const std::optional<OutputFormat> format = FormatNamed(value);
        if (!format) return "unknown format " + Quoted(value) + " (use report, brief or gnu)";
        options.format = *format;
    }
    return {};
}

class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const char* const> arguments) : arguments_(arguments) {}

    bool AtEnd() const { return next_ >= arguments_.size(); }
    std::string_view Take() { return arguments_[next_++]; }

private:
    std::span<const char* const> arguments_;
    std::size_t next_ = 0;
};

// Reads one option word ("--name", "--name=value", "-x", "-xvalue") and its
// value, which may be the next argument.
std::string ReadOption(Options& options, std::string_view argument, ArgumentReader& reader) {
    const bool isLong = argument.starts_with("--");
    std::string_view spelled;
    std::optional<std::string_view> attached;
    const OptionWord* word = nullptr;
    if (isLong) {
        const std::string_view body = argument.substr(2);
        const std::size_t equals = body.find('=');
        spelled = argument.substr(0, equals == std::string_view::npos ? argument.size() : equals + 2);
        if (equals != std::string_view::npos) attached = body.substr(equals + 1);
        word = FindLong(body.substr(0, equals));
    } else {
        spelled = argument.substr(0, 2);
        if (argument.size() > 2) attached = argument.substr(2);
        word = FindShort(argument[1]);
    }
    if (!word) return "unknown option " + Quoted(spelled);
    if (!word->takesValue) {
        if (attached) return "option " + Quoted(spelled) + " takes no value";
        return Apply(options, *word, spelled, {});
    }
    if (!attached) {
        if (reader.AtEnd()) return "option " + Quoted(spelled) + " needs a value";
        attached = reader.Take();
    }
    return Apply(options, *word, spelled, *attached);
}

std::string CheckComplete(const Options& options) {
    if (options.help || options.version) return {};
    if (options.schemaPath.empty()) return "no schema given (use -s SCHEMA.xsd)";
    if (options.files.empty()) return "no XML files given";
    std::size_t fromStandardInput = 0;
    for (const std::string& file : options.files)
        if (file == kStandardInputArgument) ++fromStandardInput;
    if (fromStandardInput > 1) return "standard input ('-') can be given only once";
    return {};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
    CommandLine result;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.AtEnd()) {
        const std::string_view argument = reader.Take();
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.starts_with('-')) {
            result.usageError = ReadOption(result.options, argument, reader);
            if (!result.usageError.empty()) return result;
        } else {
            result.options.files.emplace_back(argument);
        }
    }
    result.usageError = CheckComplete(result.options);
    return result;
}

}  // namespace ostrel::cli
