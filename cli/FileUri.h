// File names as URI references, the way SARIF locates artifacts: relative
// to the working folder where the file lies inside it, otherwise absolute
// file: URIs.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::cli {

struct FileUri {
    std::string uri;
    bool relative = false;  // relative to WorkingFolderUri()
};

FileUri UriOfFile(std::string_view name);

// The working folder as a file: URI ending in '/'; empty when the folder
// cannot be known.
std::string WorkingFolderUri();

}  // namespace ostrel::cli
