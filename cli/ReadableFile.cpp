/*
 * Opens a path and examines the opened descriptor, giving a reason as text unless it is a regular
 * file. Asking about the descriptor, not the path, keeps the answer about the very file that was
 * opened.
 */
#include "ReadableFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::cli {
namespace {

// Closes the descriptor on every return from WhyUnreadable. Copying is off because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::optional<std::string> WhyUnreadable(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer does not hang the check.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return std::strerror(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return std::strerror(errno);
    // A folder opens read-only without error, so it has to be recognised here.
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    return std::nullopt;
}

std::string CannotReadMessage(std::string_view name, std::string_view reason) {
    std::string message = "cannot read '";
    message += name;
    message += "': ";
    message += reason;
    return message;
}

}  // namespace ostrel::cli
