/*
 * Opens paths for reading and sorts what they name into regular files, folders, other entries and
 * failures. OpenForReading does the work: it opens first and then examines the open descriptor, so
 * the kind it reports belongs to the very file it hands over. WhyUnreadable and OpenRegularFile
 * turn that outcome into words or an OpenFailure. OpenedFile owns the descriptor along the way,
 * with -1 standing for none.
 */
#include "ReadableFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorCodes.h"
#include "ShownName.h"

namespace ostrel {
namespace {

std::string DescribeOpenError(const std::string& path, int error) {
    return "Cannot open the file '" + ShownName(path) + "': " + std::strerror(error);
}

}  // namespace

OpenedFile::OpenedFile(OpenedFile&& other) noexcept : descriptor_(other.release()) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Gives up ownership without closing: the caller must now close the descriptor, and the destructor
// finds -1.
int OpenedFile::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

FileOpening OpenForReading(const std::string& path) {
    FileOpening opening;
    // Non-blocking, so that opening a FIFO with no writer does not hang;
    // the flag stays, as it has no effect on reading a regular file.
    OpenedFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    // fstat is skipped after a failed open, since calling it on -1 would replace open's errno with
    // EBADF.
    if (file.descriptor() < 0 || ::fstat(file.descriptor(), &status) != 0) {
        opening.error = errno;
        return opening;
    }
    // For a folder or other entry `file` is not moved out, so it is closed on return.
    if (S_ISDIR(status.st_mode)) {
        opening.outcome = FileOpening::Outcome::Folder;
    } else if (!S_ISREG(status.st_mode)) {
        opening.outcome = FileOpening::Outcome::NotRegular;
    } else {
        opening.outcome = FileOpening::Outcome::Regular;
        opening.file = std::move(file);
    }
    return opening;
}

std::optional<std::string> WhyUnreadable(const std::string& path) {
    const FileOpening opening = OpenForReading(path);
    switch (opening.outcome) {
        case FileOpening::Outcome::Regular:
            return std::nullopt;
        case FileOpening::Outcome::Failed:
            return UnreadableReason(opening.error);
        case FileOpening::Outcome::Folder:
            return UnreadableReason(EISDIR);
        case FileOpening::Outcome::NotRegular:
            break;
    }
    return UnreadableReason(0);
}

std::string UnreadableReason(int error) { return error != 0 ? std::strerror(error) : "not a regular file"; }

// stat follows symbolic links and needs no read permission on the file itself.
bool IsExistingFile(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string CanonicalPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

OpenedFile OpenRegularFile(const std::string& path, OpenFailure& failure) {
    FileOpening opening = OpenForReading(path);
    switch (opening.outcome) {
        case FileOpening::Outcome::Regular:
            return std::move(opening.file);
        case FileOpening::Outcome::Failed:
            failure = {codes::kCannotOpen, DescribeOpenError(path, opening.error), opening.error};
            break;
        case FileOpening::Outcome::Folder:
            failure = {codes::kNotRegularFile, "Cannot read '" + ShownName(path) + "': it is a folder", EISDIR};
            break;
        case FileOpening::Outcome::NotRegular:
            // The error number is left out and so stays 0, as no system call failed.
            failure = {codes::kNotRegularFile, "Cannot read '" + ShownName(path) + "': it is not a regular file"};
            break;
    }
    return {};
}

}  // namespace ostrel
