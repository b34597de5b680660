// Local files as parser input: locations are resolved to paths without the
// parser's locale-dependent path handling, only regular files are opened,
// never anything over a network, and the file is read in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include "../ReadableFile.h"
#include "../com/ComTypes.h"

struct IRunObserver;

namespace ostrel::xerces {

// Whether a location names a resource on another machine (scheme://...).
bool IsRemoteLocation(std::string_view location);

// The local path of `location`, relative ones taken against the folder of
// `base` (itself a path or file: URL; empty means the working folder).
std::string LocalPathOf(std::string_view location, std::string_view base = {});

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

// Input from an opened file at `path`; the stream it makes reads the
// descriptor. A read that fails (other than for a signal) ends the parse
// with a ParseStop that names the path and the system's reason: the input
// did not end there, so it must not be judged as if it had.
class FileInputSource final : public xercesc::InputSource {
public:
    FileInputSource(OpenedFile file, const std::string& path);
    xercesc::BinInputStream* makeStream() const override;

    // Tells `observer` (kept by the caller for the whole parse; null for
    // none) of every block the stream reads, and stops the parse with
    // codes::kCancelled when it asks to.
    void Watch(IRunObserver* observer) { observer_ = observer; }

private:
    mutable OpenedFile file_;
    std::string path_;
    IRunObserver* observer_ = nullptr;
};

// The stop that a parse ends with when its run is cancelled.
[[noreturn]] void StopCancelled();

// The call every read of a FileInputSource goes through. A test seam: tests
// put in a call that fails as a failing disk would; null puts ::read back.
// Never set outside tests.
using ReadCall = ssize_t (*)(int descriptor, void* buffer, std::size_t bytes);
void SetReadCallForTesting(ReadCall call);

}  // namespace ostrel::xerces
