// What tells one state of a file from another without reading it: its size
// and the time it was last written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct TFileStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Written{};

    bool operator==(const TFileStamp&) const = default;
};

// The file's stamp as it is on disk now; nothing when it cannot be read.
std::optional<TFileStamp> StampOf(const std::filesystem::path& file);
