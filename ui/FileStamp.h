// What tells one state of a file from another without reading it: its size
// and the time it was last written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct FileStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Written{};

    bool operator==(const FileStamp&) const = default;
};

// The file's stamp as it is on disk now; nothing when it cannot be read.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
