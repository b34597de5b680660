// Checks the files of one run on worker threads and prints each file's
// text in argument order, never interleaved, as soon as it and every file
// before it are done.
#pragma once

#include <vector>

#include "Catalogs.h"
#include "SchemaFetching.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Tally.h"

namespace ostrel::cli {

struct BatchSettings {
    std::vector<std::string> schemaPaths;
    LoadedCatalogs catalogs;
    FetchChoice fetch;
    OutputFormat format = OutputFormat::Report;
    unsigned jobs = 1;
    std::uint64_t maxMemory = 0;  // per file; 0: the engine's default
    ParseBounds bounds;
};

// Prints to standard output and standard error; gives the count of verdicts.
// For a command that ends right after it: each worker's checker (its schema,
// parsers and their memory) is kept to the end of the process, which takes
// that memory back at once, instead of being torn down block by block.
Tally RunBatch(const std::vector<InputFile>& files, const BatchSettings& settings);

}  // namespace ostrel::cli
