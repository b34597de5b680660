// Lines of a text file by number, read from disk as they are asked for.
// The index keeps the byte offset of every kLineStride-th line start it has
// passed, so a later jump only rereads the lines since the nearest one: the
// memory stays small on a file of any size, and the file is never loaded
// whole. A line ends at LF, CR LF or a lone CR, as the XML parser counts
// lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileStamp.h"

class LineIndex {
public:
    static constexpr std::uint64_t kLineStride = 1'000;
    // A line longer than this is shown cut: a file without line breaks
    // would otherwise come back whole.
    static constexpr std::size_t kMostLineBytes = 64 * 1024;

    struct NumberedLine {
        std::string Text;  // UTF-8 as on disk, without its line break
        bool Cut = false;  // longer on disk than Text
    };
    struct NumberedLineList {
        std::uint64_t First = 1;  // number of Lines.front()
        std::vector<NumberedLine> Lines;
        bool ReachesEnd = false;  // the last line of the file is among them
    };

    // Throws std::system_error when the file cannot be read.
    explicit LineIndex(std::filesystem::path file);

    // Up to `count` lines from line `first` (1-based). When the file has
    // fewer lines, the last ones it has, so the result is empty only for an
    // empty file.
    NumberedLineList Read(std::uint64_t first, std::size_t count);

    // The file's state when the index was begun; an index only holds for it.
    const FileStamp& Stamp() const { return stamp_; }
    const std::filesystem::path& File() const { return file_; }
    // Number of line starts kept, for the memory it takes.
    std::size_t KeptStarts() const { return starts_.size(); }

private:
    struct StartChoice {
        std::uint64_t Line;
        std::uint64_t Offset;
    };
    // Where `line` starts, or the last line's start when the file ends
    // before it.
    StartChoice StartOf(std::uint64_t line);
    void Keep(const StartChoice& start);

    std::filesystem::path file_;
    FileStamp stamp_;
    // starts_[k] is where line k * kLineStride + 1 begins.
    std::vector<std::uint64_t> starts_{0};
    std::uint64_t lastLine_ = 0;  // known once a scan has met the file's end
};
