// Whether a path names a file the parser can read, asked the same way by
// the engine, the window and the command line. Only regular files count: a
// folder, FIFO, device or socket is refused, and asking never blocks.
#pragma once

#include <optional>
#include <string>

#include "com/ComTypes.h"

namespace ostrel {

// An open file descriptor, closed when this goes.
class OpenedFile {
public:
    OpenedFile() = default;
    explicit OpenedFile(int descriptor) : descriptor_(descriptor) {}
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int descriptor() const { return descriptor_; }
    int release();

private:
    int descriptor_ = -1;
};

// What opening a path for reading gave: the open file when it is a regular
// file; otherwise the error number of the failed call, or what kind of
// entry the path names instead.
struct FileOpening {
    enum class Outcome { Regular, Failed, Folder, NotRegular };
    Outcome outcome = Outcome::Failed;
    int error = 0;    // for Failed
    OpenedFile file;  // for Regular
};

FileOpening OpenForReading(const std::string& path);

// Why `path` cannot be read as a regular file ("No such file or directory",
// "Is a directory", "not a regular file", ...), or nothing when it can.
std::optional<std::string> WhyUnreadable(const std::string& path);

// The same words for a path that could not be opened for the system's
// error number `error` (EISDIR for a folder), or, with 0, that names
// something other than a regular file.
std::string UnreadableReason(int error);

// True for a regular file or a symbolic link to one, readable or not; an
// empty path, a folder, FIFO, device or socket does not count. Relative
// paths are taken against the working folder, as the parser takes them.
bool IsExistingFile(const std::string& path);

// `path` with symbolic links, "." and ".." resolved, so that one file has
// one name; `path` itself when it does not exist.
std::string CanonicalPath(const std::string& path);

// Why a file could not be opened, in words that name it, and as the
// system's error number (EISDIR for a folder, 0 for a path that names no
// regular file).
struct OpenFailure {
    HRESULT code = S_OK;
    std::string description;
    int error = 0;
};

// Opens `path` for reading. A folder, FIFO, device or socket is refused
// without blocking. On failure `failure` says why.
OpenedFile OpenRegularFile(const std::string& path, OpenFailure& failure);

}  // namespace ostrel
