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

#include "ParseStop.h"
#include "ReadableFile.h"
#include "com/ComTypes.h"

struct IRunObserver;

namespace ostrel::binding {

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

// The stop that a parse ends with when its run is cancelled, and its throw.
ParseStop CancelledStop();
[[noreturn]] void StopCancelled();

// The call every read of a FileInputSource goes through. A test seam: tests
// put in a call that fails as a failing disk would; null puts ::read back.
// Never set outside tests.
using ReadCall = ssize_t (*)(int descriptor, void* buffer, std::size_t bytes);
void SetReadCallForTesting(ReadCall call);

}  // namespace ostrel::binding
