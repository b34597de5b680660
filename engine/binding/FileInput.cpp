/*
 * Feeds an already opened file to Xerces as an input source. makeStream moves the opened file into
 * a stream, and each block the parser asks for is then read through ReadSome and told to the
 * observer. A cancel or a failed read leaves readBytes as a ParseStop, passing through the parser.
 * The observer must be set before makeStream, since the stream copies the pointer when it is made.
 */
#include "FileInput.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/util/XMLString.hpp>

#include "OstrelParser.h"
#include "ShownName.h"
#include "com/WideText.h"
#include "ErrorCodes.h"
#include "ParseStop.h"

namespace ostrel::binding {

namespace {

std::atomic<ReadCall> readCall{nullptr};

ssize_t ReadSome(int descriptor, void* buffer, std::size_t bytes) {
    // Loaded once, so that the null test and the call use the same pointer.
    const ReadCall call = readCall.load(std::memory_order_relaxed);
    return call ? call(descriptor, buffer, bytes) : ::read(descriptor, buffer, bytes);
}

class FileInputStream final : public xercesc::BinInputStream {
public:
    FileInputStream(OpenedFile file, std::string path, IRunObserver* observer)
        : file_(std::move(file)),
          path_(std::move(path)),
          observer_(observer) {
        // Only the observer needs the size; if fstat fails, the total stays 0 and reading goes on.
        struct stat status {};
        if (observer_ && ::fstat(file_.descriptor(), &status) == 0)
            totalBytes_ = static_cast<std::uint64_t>(status.st_size);
    }

    XMLFilePos curPos() const override { return position_; }

    XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override {
        for (;;) {
            const ssize_t got = ReadSome(file_.descriptor(), buffer, maxToRead);
            // Zero is the end of the file: it is returned as such, after the observer has been
            // told once more.
            if (got >= 0) {
                position_ += static_cast<XMLFilePos>(got);
                // Asked at every block, so that a document without events
                // worth counting (one long line, one long text) still stops.
                if (observer_ && observer_->DocumentRead(position_, totalBytes_)) StopCancelled();
                return static_cast<XMLSize_t>(got);
            }
            // A read interrupted by a signal is tried again. errno is passed by value, before
            // building the message can change it.
            if (errno != EINTR) FailToRead(errno);
        }
    }

    const XMLCh* getContentType() const override { return nullptr; }

private:
    [[noreturn]] void FailToRead(int error) const {
        throw ParseStop{codes::kReadFailed,
                        ToWide("The XML file '" + ShownName(path_) + "' could not be read: " + std::strerror(error))};
    }

    OpenedFile file_;
    std::string path_;  // a copy: the parser may drop a source before its stream
    XMLFilePos position_ = 0;
    IRunObserver* observer_;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace

ParseStop CancelledStop() {
    // Marked as told: a cancel is the user's choice, not an error in the document.
    return ParseStop{codes::kCancelled, u"The validation was cancelled", true};
}

void StopCancelled() { throw CancelledStop(); }

void SetReadCallForTesting(ReadCall call) { readCall.store(call, std::memory_order_relaxed); }

FileInputSource::FileInputSource(OpenedFile file, const std::string& path) : file_(std::move(file)), path_(path) {
    setSystemId(ToWide(path).c_str());
}

xercesc::BinInputStream* FileInputSource::makeStream() const {
    // No descriptor to read: Xerces takes null as an input that could not be opened.
    if (file_.descriptor() < 0) return nullptr;
    // The caller owns the stream. file_ is mutable because this const method gives it away.
    return new (getMemoryManager()) FileInputStream(std::move(file_), path_, observer_);
}

}  // namespace ostrel::binding
