/*
 * Takes a stamp in two file system queries, giving nothing if either fails.
 */
#include "FileStamp.h"

#include <system_error>

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
    std::error_code error;
    FileStamp stamp;
    stamp.Size = std::filesystem::file_size(file, error);
    // Tested before the next call, which would clear the error if it succeeded.
    if (error) return std::nullopt;
    stamp.Written = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return stamp;
}
