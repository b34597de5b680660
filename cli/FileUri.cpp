/*
 * Turns file names into URI references by comparing paths as text with the current folder, so a
 * file need not exist and symbolic links in its name are not resolved.
 */
#include "FileUri.h"

#include <filesystem>
#include <system_error>

#include "Locations.h"

namespace ostrel::cli {

namespace fs = std::filesystem;

FileUri UriOfFile(std::string_view name) {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error) return {UriPathOf(fs::path(name).generic_string()), !fs::path(name).is_absolute()};
    const fs::path absolute = (folder / fs::path(name)).lexically_normal();
    const fs::path inside = absolute.lexically_relative(folder);
    // In /a/b the name ../c comes out as ../c and gets an absolute URI.
    if (inside.empty() || *inside.begin() == "..") return {FileUrlOf(absolute.generic_string()), false};
    return {UriPathOf(inside.generic_string()), true};
}

std::string WorkingFolderUri() {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error) return {};
    std::string uri = FileUrlOf(folder.generic_string());
    if (!uri.ends_with('/')) uri += '/';
    return uri;
}

}  // namespace ostrel::cli
