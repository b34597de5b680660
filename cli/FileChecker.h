// Checks files against one schema on one engine reader, which it keeps
// from file to file so that the schema is loaded only once. One checker
// serves one thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Catalogs.h"
#include "SchemaFetching.h"

#include "CommandLine.h"
#include "FileOutcome.h"
#include "InputFile.h"
#include "ValidationRun.h"

class TXMLFileReader;

namespace ostrel::cli {

class FileChecker {
public:
    FileChecker(std::vector<std::string> schemaPaths, LoadedCatalogs catalogs, FetchChoice fetch, OutputFormat format,
                std::uint64_t maxMemory = 0, ParseBounds bounds = {});
    ~FileChecker();
    FileChecker(const FileChecker&) = delete;
    FileChecker& operator=(const FileChecker&) = delete;

    FileOutcome Check(const InputFile& file);

private:
    FileOutcome Validate(const InputFile& file);
    FileOutcome Finished(const InputFile& file, RunOutcome run) const;
    FileOutcome Failed(const InputFile& file, std::string_view reason) const;
    TXMLFileReader& Reader();

    std::vector<std::string> schemaPaths_;
    LoadedCatalogs catalogs_;
    FetchChoice fetch_;
    OutputFormat format_;
    std::uint64_t maxMemory_;
    ParseBounds bounds_;
    std::unique_ptr<TXMLFileReader> reader_;
};

}  // namespace ostrel::cli
