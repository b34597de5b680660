/*
 * Turns a location text into a local path, opens that path as a regular file and feeds it to
 * Xerces block by block. A location is first resolved to a path, the path is opened, and the
 * opened file becomes a FileInputSource, which passes its descriptor on to the stream it makes.
 * During the parse, control returns here at each readBytes call, which advances the position and
 * then asks the observer, if there is one. A failed read and a cancel both leave by throwing
 * ParseStop, because Xerces takes a read of zero bytes for the end of the document.
 */
#include "FileInput.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/util/XMLString.hpp>

#include "../MSXML6_TLB.h"
#include "../ShownName.h"
#include "../com/WideText.h"
#include "ErrorCodes.h"
#include "ParseStop.h"

namespace ostrel::xerces {
namespace {

std::size_t SchemeLength(std::string_view location) {
    if (location.empty() || !std::isalpha(static_cast<unsigned char>(location[0]))) return 0;
    for (std::size_t i = 1; i < location.size(); ++i) {
        const char c = location[i];
        if (c == ':') return i >= 2 ? i : 0;  // one letter would be a drive, not a scheme
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

// Schemes are compared without regard to case, so "FILE:/a" counts too. A true result guarantees
// at least five characters, which PathOfFileUrl relies on when it cuts off "file:".
bool HasFileScheme(std::string_view location) {
    const std::size_t length = SchemeLength(location);
    if (length != 4) return false;
    std::string scheme(location.substr(0, 4));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "file";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass, so decoded text is not decoded again: "a%20b" becomes "a b", but "%2520"
// becomes "%20". A percent sign without two hex digits after it is kept as it stands.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// "file:///a/b", "file://localhost/a/b" and "file:/a/b" all name /a/b.
std::string PathOfFileUrl(std::string_view url) {
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // The host is dropped without being looked at; a URL that ends after its host gives an
        // empty path.
        const std::size_t slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    return PercentDecoded(rest);
}

// Keeps the trailing slash so that a relative name can simply be appended: "/s/main.xsd" gives
// "/s/". A base without a slash gives an empty folder, which leaves the result relative to the
// working folder.
std::string FolderOf(std::string_view base) {
    const std::string basePath = HasFileScheme(base) ? PathOfFileUrl(base) : std::string(base);
    const std::size_t slash = basePath.rfind('/');
    return slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
}

std::string DescribeOpenError(const std::string& path, int error) {
    return "Cannot open the file '" + ShownName(path) + "': " + std::strerror(error);
}

}  // namespace

// Only a URL with an authority ("scheme://host...") names something on
// another machine; "notes:1.xml" is a file name that happens to hold a colon.
bool IsRemoteLocation(std::string_view location) {
    const std::size_t scheme = SchemeLength(location);
    return scheme != 0 && !HasFileScheme(location) && location.substr(scheme).starts_with("://");
}

std::string LocalPathOf(std::string_view location, std::string_view base) {
    if (HasFileScheme(location)) return PathOfFileUrl(location);
    if (location.starts_with('/')) return std::string(location);
    const bool relativeToBase = !base.empty();
    std::string path = relativeToBase ? FolderOf(base) : std::string();
    // A reference inside a document is a URI reference: %20 means a space.
    path += relativeToBase ? PercentDecoded(location) : std::string(location);
    return path;
}

std::string CanonicalPath(const std::string& path) {
    // With a null buffer, realpath allocates its result with malloc, so it has to be released with
    // free. When it fails, for whatever reason, the path comes back unchanged.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

OpenedFile OpenRegularFile(const std::string& path, OpenFailure& failure) {
    FileOpening opening = OpenForReading(path);
    switch (opening.outcome) {
        case FileOpening::Outcome::Regular: return std::move(opening.file);
        case FileOpening::Outcome::Failed:
            failure = {codes::kCannotOpen, DescribeOpenError(path, opening.error), opening.error};
            break;
        case FileOpening::Outcome::Folder:
            failure = {codes::kNotRegularFile, "Cannot read '" + ShownName(path) + "': it is a folder", EISDIR};
            break;
        case FileOpening::Outcome::NotRegular:
            failure = {codes::kNotRegularFile, "Cannot read '" + ShownName(path) + "': it is not a regular file"};
            break;
    }
    return {};
}

namespace {

// Atomic because parses on other threads may read it while it is being set. Relaxed order is
// enough, as no other data is published through it.
std::atomic<ReadCall> readCall{nullptr};

ssize_t ReadSome(int descriptor, void* buffer, std::size_t bytes) {
    // Loaded once, so that the null test and the call see the same pointer.
    const ReadCall call = readCall.load(std::memory_order_relaxed);
    return call ? call(descriptor, buffer, bytes) : ::read(descriptor, buffer, bytes);
}

class FileInputStream final : public xercesc::BinInputStream {
public:
    FileInputStream(OpenedFile file, std::string path, IRunObserver* observer)
        : file_(std::move(file)), path_(std::move(path)), observer_(observer) {
        // The size is only needed for progress reports. It is taken once, so a file that grows
        // meanwhile can push the position past the total, and the total stays 0 when fstat fails.
        struct stat status {};
        if (observer_ && ::fstat(file_.descriptor(), &status) == 0)
            totalBytes_ = static_cast<std::uint64_t>(status.st_size);
    }

    XMLFilePos curPos() const override { return position_; }

    XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override {
        // Loops only to repeat a read that a signal interrupted. The observer is also asked at the
        // final read of zero bytes.
        for (;;) {
            const ssize_t got = ReadSome(file_.descriptor(), buffer, maxToRead);
            if (got >= 0) {
                position_ += static_cast<XMLFilePos>(got);
                // Asked at every block, so that a document without events
                // worth counting (one long line, one long text) still stops.
                if (observer_ && observer_->DocumentRead(position_, totalBytes_)) StopCancelled();
                return static_cast<XMLSize_t>(got);
            }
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

void StopCancelled() {
    // Marked as told: a cancel is the user's choice, not an error in the document.
    throw ParseStop{codes::kCancelled, u"The validation was cancelled", true};
}

void SetReadCallForTesting(ReadCall call) { readCall.store(call, std::memory_order_relaxed); }

FileInputSource::FileInputSource(OpenedFile file, const std::string& path)
    : file_(std::move(file)), path_(path) {
    setSystemId(ToWide(path).c_str());
}

// Moves the descriptor out of a const method, which is why file_ is mutable: the stream owns it
// from here on. The observer is copied at this point, so Watch has to come before the parser asks
// for the stream. Null tells the parser that there is nothing to open.
xercesc::BinInputStream* FileInputSource::makeStream() const {
    if (file_.descriptor() < 0) return nullptr;
    return new (getMemoryManager()) FileInputStream(std::move(file_), path_, observer_);
}

}  // namespace ostrel::xerces
