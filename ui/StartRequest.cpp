#include "StartRequest.h"

#include <getopt.h>

#include <cctype>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Long options answer with values no short option has, so that a refusal
// can tell which kind of option it was about.
enum LongOption : int { kHelp = 256, kVersion, kPrintDefaultSchema };

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"print-default-schema", no_argument, nullptr, kPrintDefaultSchema},
    {nullptr, 0, nullptr, 0},
};

StartRequest Refusal(std::string problem) {
    StartRequest request;
    request.Action = StartAction::UsageError;
    request.Problem = std::move(problem);
    return request;
}

// getopt_long names an unknown short option in optopt (it may sit inside a
// bundle, and be one byte of a longer character); a long option always
// takes its whole word, just before optind.
std::string UnknownOptionProblem(char** argv) {
    const int bad = optopt;
    if (bad != 0 && bad < kHelp) {
        const auto letter = static_cast<unsigned char>(bad);
        if (letter < 0x80 && std::isgraph(letter))
            return std::string("unknown option '-") + static_cast<char>(letter) + "'";
        return "unknown option: a dash is followed by a character that is no option";
    }
    return std::string("unknown option, or a value it does not take: '") + argv[optind - 1] + "'";
}

// The words after the options: nothing, an XML file, or both files.
StartRequest FilesRequest(int count, char** files) {
    if (count > 2) return Refusal("too many files: give an XML file and, after it, a schema");
    StartRequest request;
    for (int index = 0; index < count; ++index) {
        const std::string typed = files[index];
        if (typed.empty()) return Refusal("an empty file name");
        if (typed == "-") return Refusal("the window cannot read standard input ('-'): name a file");
        (index == 0 ? request.Files.XMLFile : request.Files.SchemaFile) = FullPathFromHere(typed);
    }
    return request;
}

}  // namespace

StartRequest ReadStartRequest(int argc, char** argv) {
    optind = 0;  // a fresh scan, also when called again in one process
    opterr = 0;  // the refusal is worded here, with the program's name
    std::optional<StartAction> printing;
    for (;;) {
        const int found = getopt_long(argc, argv, "h", kOptions, nullptr);
        if (found == -1) break;
        switch (found) {
            case 'h':
            case kHelp:
                printing = StartAction::ShowHelp;
                break;
            case kVersion:
                printing = printing.value_or(StartAction::ShowVersion);
                break;
            case kPrintDefaultSchema:
                printing = printing.value_or(StartAction::PrintDefaultSchema);
                break;
            default:
                return Refusal(UnknownOptionProblem(argv));
        }
    }
    StartRequest request = FilesRequest(argc - optind, argv + optind);
    if (printing && request.Action != StartAction::UsageError) request.Action = *printing;
    return request;
}

std::string FullPathFromHere(const std::string& typed) {
    std::error_code failure;
    const fs::path full = fs::absolute(typed, failure);
    if (failure) return typed;  // no current folder to start from: as typed
    fs::path cleaned;
    for (const fs::path& step : full)
        if (step != ".") cleaned /= step;
    return cleaned.string();
}
