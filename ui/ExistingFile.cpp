/*
 * Tests a path's type without opening it.
 */
#include "ExistingFile.h"

#include <filesystem>
#include <system_error>

bool IsExistingFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    // With an error code passed, a failed query gives false, not an exception.
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}
