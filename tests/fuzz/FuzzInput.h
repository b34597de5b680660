// Shared by the fuzz targets: the parser library stays initialised for the
// whole run, and each input is written to a private file that the reader
// then opens, as it opens any user's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel::fuzz {

void InitialiseOnce();

// A file in a private folder that holds the latest input.
class InputFile {
public:
    explicit InputFile(const char* name);
    const std::string& Path() const { return path_; }
    void Write(const std::uint8_t* data, std::size_t size) const;

private:
    std::string path_;
};

std::string SourceFile(const char* relative);

}  // namespace ostrel::fuzz
