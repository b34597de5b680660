#include "LineIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// Large enough that a scan costs about what reading the bytes does.
constexpr std::size_t kBlockBytes = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void FailOn(const std::filesystem::path& file) {
    throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
}

FileHandle OpenForReading(const std::filesystem::path& file) {
    FileHandle handle(std::fopen(file.c_str(), "rb"));
    if (!handle) FailOn(file);
    // The blocks are large already: a second buffer would only copy them.
    std::setvbuf(handle.get(), nullptr, _IONBF, 0);
    return handle;
}

std::uint64_t SizeOf(std::FILE* file, const std::filesystem::path& name) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) FailOn(name);
    return static_cast<std::uint64_t>(status.st_size);
}

bool IsBreakByte(char c) { return c == '\n' || c == '\r'; }

const char* NextBreak(const char* from, const char* end, bool mayHoldCR) {
    if (mayHoldCR) return std::find_if(from, end, IsBreakByte);
    const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Walks a file's bytes from a line start. `onText(data, size)` gets the
// current line's bytes in pieces; `onBreak(nextStart)` is called at every
// line end with the offset where the next line begins, and gives false to
// stop the walk. A CR at the end of a block waits for the next block to
// tell CR LF from a lone CR.
template <class OnText, class OnBreak>
void WalkLines(std::FILE* in, const std::filesystem::path& name, std::uint64_t from, OnText&& onText,
               OnBreak&& onBreak) {
    if (fseeko(in, static_cast<off_t>(from), SEEK_SET) != 0) FailOn(name);
    std::vector<char> block(kBlockBytes);
    bool pendingCR = false;
    std::uint64_t offset = from;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got == 0) {
            if (std::ferror(in)) FailOn(name);
            if (pendingCR) onBreak(offset);
            return;
        }
        const char* const begin = block.data();
        const char* const end = begin + got;
        const char* p = begin;
        if (std::exchange(pendingCR, false)) {
            if (*p == '\n') ++p;
            if (!onBreak(offset + static_cast<std::uint64_t>(p - begin))) return;
        }
        const bool mayHoldCR = std::memchr(p, '\r', static_cast<std::size_t>(end - p)) != nullptr;
        while (p != end) {
            const char* const lineEnd = NextBreak(p, end, mayHoldCR);
            if (lineEnd != p) onText(p, static_cast<std::size_t>(lineEnd - p));
            if (lineEnd == end) break;
            p = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (p == end) {
                    pendingCR = true;
                    break;
                }
                if (*p == '\n') ++p;
            }
            if (!onBreak(offset + static_cast<std::uint64_t>(p - begin))) return;
        }
        offset += got;
    }
}

// Drops a UTF-8 sequence that the cut left incomplete at the end.
void TrimBrokenSequence(std::string& text) {
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80 && text.size() - lead < 3) --lead;
    if (lead == 0) return;
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    if (first < 0xC0) return;
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    if (text.size() - (lead - 1) < length) text.resize(lead - 1);
}

}  // namespace

LineIndex::LineIndex(std::filesystem::path file) : file_(std::move(file)) {
    const FileHandle in = OpenForReading(file_);
    const auto stamp = StampOf(file_);
    if (!stamp) FailOn(file_);
    stamp_ = *stamp;
}

void LineIndex::Keep(const StartChoice& start) {
    const std::uint64_t fromFirst = start.Line - 1;
    if (fromFirst % kLineStride == 0 && fromFirst / kLineStride == starts_.size()) starts_.push_back(start.Offset);
}

LineIndex::StartChoice LineIndex::StartOf(std::uint64_t line) {
    if (lastLine_ != 0) line = std::min(line, lastLine_);
    line = std::max<std::uint64_t>(line, 1);
    const std::size_t nearest = std::min<std::size_t>((line - 1) / kLineStride, starts_.size() - 1);
    StartChoice found{nearest * kLineStride + 1, starts_[nearest]};
    if (found.Line == line) return found;

    const FileHandle in = OpenForReading(file_);
    const std::uint64_t size = SizeOf(in.get(), file_);
    WalkLines(
        in.get(), file_, found.Offset, [](const char*, std::size_t) {},
        [&](std::uint64_t next) {
            if (next >= size) return false;
            found = {found.Line + 1, next};
            Keep(found);
            return found.Line < line;
        });
    if (found.Line < line) lastLine_ = found.Line;
    return found;
}

LineIndex::NumberedLineList LineIndex::Read(std::uint64_t first, std::size_t count) {
    NumberedLineList result;
    if (count == 0) return result;
    StartChoice start = StartOf(first);
    // Near the file's end, still give `count` lines where the file has them.
    if (start.Line < first && start.Line > 1) start = StartOf(start.Line >= count ? start.Line + 1 - count : 1);
    result.First = start.Line;

    const FileHandle in = OpenForReading(file_);
    const std::uint64_t size = SizeOf(in.get(), file_);
    if (start.Offset >= size) {
        result.ReachesEnd = true;
        return result;
    }
    NumberedLine current;
    const auto append = [&](const char* data, std::size_t length) {
        const std::size_t room = kMostLineBytes - std::min(kMostLineBytes, current.Text.size());
        if (length > room) current.Cut = true;
        current.Text.append(data, std::min(length, room));
    };
    const auto endLine = [&](std::uint64_t next) {
        if (current.Cut) TrimBrokenSequence(current.Text);
        result.Lines.push_back(std::exchange(current, {}));
        if (next >= size) {
            result.ReachesEnd = true;
            return false;
        }
        Keep({result.First + result.Lines.size(), next});
        return result.Lines.size() < count;
    };
    WalkLines(in.get(), file_, start.Offset, append, endLine);
    // The file's last line, when no line break ends it.
    if (result.Lines.size() < count && !result.ReachesEnd) endLine(size);
    if (result.ReachesEnd) lastLine_ = result.First + result.Lines.size() - 1;
    return result;
}
