/*
 * Turns parsed options into one run and its exit status. The inputs are prepared in order: schemas
 * are tested for readability, standard input is copied if named, the parser library is started and
 * catalogs are loaded. Control then goes to a check of the schemas alone or to the batch over the
 * files. Problems found here are told on standard error and end in kExitFailed, and a good status
 * is given only once standard output has been flushed without error.
 */
#include "CheckCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "Batch.h"
#include "ParserLibrary.h"
#include "OutcomeText.h"
#include "ReadableFile.h"
#include "SchemaFetching.h"
#include "SchemaCheckOutput.h"
#include "ShownName.h"
#include "StandardInputCopy.h"
#include "uXMLFileReader.h"

namespace ostrel::cli {
namespace {

// One line, whatever names the message quotes (a catalog's, a schema's).
void Complain(std::string_view message) {
    const std::string line = PrintableText(message);
    // Results still buffered go out first, so the message follows them when both streams share a
    // terminal or file.
    std::fflush(stdout);
    std::fprintf(stderr, "ostrel-check: %.*s\n", static_cast<int>(line.size()), line.data());
}

// One file needs one worker, without asking the system how many processors it has.
unsigned JobsFor(const Options& options) {
    if (options.jobs > 0) return options.jobs;
    if (options.files.size() <= 1) return 1;
    // hardware_concurrency may give 0 when the count is unknown; the batch needs at least one
    // worker. RunBatch lowers the number to the file count: 8 processors and 3 files start 3
    // workers.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<InputFile> InputFiles(const Options& options, const StandardInputCopy* standardInput) {
    std::vector<InputFile> files;
    files.reserve(options.files.size());
    for (const std::string& argument : options.files) {
        if (argument != kStandardInputArgument || !standardInput) {
            files.push_back({argument, argument, {}});
            continue;
        }
        // A failed copy is not reported here: its reason travels with the entry, and
        // FileChecker::Check makes it that file's outcome, so the other files are still checked.
        files.push_back({std::string(kStandardInputName), standardInput->Path(), standardInput->Failure()});
    }
    return files;
}

bool NamesStandardInput(const Options& options) {
    for (const std::string& file : options.files)
        if (file == kStandardInputArgument) return true;
    return false;
}

FetchChoice FetchChoiceOf(const Options& options) {
    FetchChoice choice;
    choice.enabled = options.fetch;
    choice.refresh = options.refresh;
    // Zero means the option was not given, and leaves the default of FetchChoice in place.
    if (options.maxFetchSeconds > 0) choice.maxFetchTime = std::chrono::seconds(options.maxFetchSeconds);
    return choice;
}

// Reports a write error on standard output, such as a full disk.
bool FinishOutput() {
    // ferror also catches an earlier failed write, after which this last flush alone could
    // succeed.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    Complain(std::string("cannot write the output: ") + std::strerror(errno));
    return false;
}

}  // namespace

int RunCheckCommand(const Options& options) {
    for (const std::string& schema : options.schemaPaths)
        if (const std::optional<std::string> reason = WhyUnreadable(schema)) {
            Complain(CannotReadMessage(schema, *reason));
            return kExitFailed;
        }
    // Declared outside the try block so that the copy outlives the batch, whose workers open it by
    // path.
    const std::unique_ptr<StandardInputCopy> standardInput =
        NamesStandardInput(options)
            ? std::make_unique<StandardInputCopy>(options.maxMemory > 0 ? options.maxMemory : DefaultMaxMemory())
            : nullptr;

    const ParserLibrary library(ParserLibrary::Lifetime::Process);
    if (!library.Ready()) {
        Complain("the XML parser library cannot be initialised");
        return kExitFailed;
    }
    try {
        const LoadedCatalogs catalogs =
            LoadCatalogs({.files = options.catalogs, .useSystemCatalog = !options.noSystemCatalog});
        // These formats build their document from file outcomes, and without files there are none.
        if (options.files.empty() && IsWholeRunFormat(options.format)) {
            Complain("schemas checked alone are printed in the report, brief or gnu format");
            return kExitFailed;
        }
        if (options.files.empty())
            return PrintSchemaCheck(options.schemaPaths, catalogs, FetchChoiceOf(options), options.format,
                                    options.maxMemory) &&
                           FinishOutput()
                       ? kExitValid
                       : kExitFailed;
        const Tally tally =
            RunBatch(InputFiles(options, standardInput.get()), {options.schemaPaths, catalogs, FetchChoiceOf(options),
                                                                options.format, JobsFor(options), options.maxMemory,
                                                                options.bounds});
        // Lost output outranks the verdicts: even if every file is valid, a full disk gives
        // kExitFailed.
        return FinishOutput() ? tally.ExitStatus() : kExitFailed;
    } catch (const std::exception& failure) {
        Complain(failure.what());
        return kExitFailed;
    }
}

int PrintCacheInfo() {
    const std::string folder = FetchCacheFolder({});
    if (folder.empty()) {
        Complain("there is no cache folder (set HOME or XDG_CACHE_HOME)");
        return kExitFailed;
    }
    const std::vector<FetchedCopy> cached = ListFetchedCopies(folder);
    std::printf("Cache folder: %s\n", folder.c_str());
    for (const FetchedCopy& copy : cached)
        std::printf("%s\t%s\t%llu\t%s\n", copy.url.c_str(), UtcText(copy.fetched).c_str(),
                    static_cast<unsigned long long>(copy.size), copy.path.c_str());
    // An empty cache is no failure: it prints a count of 0 and exits with kExitValid.
    std::printf("%zu document(s) cached\n", cached.size());
    return FinishOutput() ? kExitValid : kExitFailed;
}

}  // namespace ostrel::cli
