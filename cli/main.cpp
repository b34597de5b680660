// ostrel-check: validates XML files against one XML Schema from the command
// line, with the same engine and the same reports as the Ostrel window.
#include <cstdio>
#include <span>

#include "CheckCommand.h"
#include "CommandLine.h"
#include "HelpText.h"
#include "ShownName.h"
#include "Tally.h"

namespace {

// The message quotes arguments, which may hold line breaks and control
// characters: they are escaped so that it stays one line.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "ostrel-check: %s\nTry 'ostrel-check --help' for more information.\n",
                 ostrel::PrintableText(message).c_str());
    return ostrel::cli::kExitFailed;
}

int Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? ostrel::cli::kExitValid : ostrel::cli::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ostrel::cli;
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const CommandLine line = ParseCommandLine(arguments.subspan(arguments.empty() ? 0 : 1));
    if (!line.usageError.empty()) return UsageError(line.usageError);
    if (line.options.help) return Print(kHelpText);
    if (line.options.version) return Print(kVersionText);
    if (line.options.cacheInfo) return PrintCacheInfo();
    return RunCheckCommand(line.options);
}
