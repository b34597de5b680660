/*
 * Copies standard input into a temporary file and unlinks it when the object goes or, through
 * handlers, when a signal ends the program. The constructor creates the file, installs the
 * handlers and then fills it; a failure while filling or closing undoes both steps and leaves
 * path_ empty, which tells the destructor to do nothing. The path buffer and the saved actions are
 * globals, since a handler is given no object, so only one copy may exist at a time.
 */
#include "StandardInputCopy.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iterator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace ostrel::cli {
namespace {

// The copy's path for the signal handler, which may only use what is
// async-signal-safe: a fixed buffer, unlink, sigaction and raise.
std::array<char, 4096> pathForSignals{};

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
std::array<struct sigaction, std::size(kCleanupSignals)> previousActions{};

// With the default action back, raising the signal again ends the program by that signal, and the
// parent process sees the true cause. The signal is blocked while its handler runs, so the second
// one takes effect on return.
extern "C" void RemoveCopyAndResignal(int signalNumber) {
    if (pathForSignals[0] != '\0') ::unlink(pathForSignals.data());
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

// Signals the caller chose to ignore stay ignored.
void GuardWithSignals(const std::string& path) {
    if (path.size() >= pathForSignals.size()) return;
    // The path goes in before any handler is installed, because a signal may arrive right after
    // the first sigaction.
    std::memcpy(pathForSignals.data(), path.c_str(), path.size() + 1);
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveCopyAndResignal;
    ::sigemptyset(&cleanup.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        ::sigaction(kCleanupSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) ::sigaction(kCleanupSignals[i], &cleanup, nullptr);
    }
}

void ReleaseSignals() {
    if (pathForSignals[0] == '\0') return;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
        ::sigaction(kCleanupSignals[i], &previousActions[i], nullptr);
    // Cleared last, since the handler may still run and read the path until every old action is
    // back.
    pathForSignals[0] = '\0';
}

// TMPDIR as given, like other tools: a wrong one is reported, not bypassed.
std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    // Only whole multiples are shown in MiB: 1048576 gives "1 MiB", 1572864 stays "1572864 bytes".
    if (bytes < kMiB || bytes % kMiB != 0) return std::to_string(bytes) + " bytes";
    return std::to_string(bytes / kMiB) + " MiB";
}

bool WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

StandardInputCopy::StandardInputCopy(std::uint64_t mostBytes) : mostBytes_(mostBytes) {
    // With standard input closed, the temporary file would get its number
    // and be copied onto itself as an empty document.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
        failure_ = std::strerror(errno);
        return;
    }
    std::string pattern = TemporaryFolder() + "/ostrel-check-XXXXXX";
    // mkstemp puts the chosen name into pattern itself, so path_ is taken from it afterwards.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        failure_ = std::string("no temporary file for it: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    GuardWithSignals(path_);
    const bool filled = Fill(descriptor);
    // Closing can report a write error that came late. It is kept only when Fill succeeded, so
    // that it does not replace an earlier reason.
    if (::close(descriptor) != 0 && filled) failure_ = std::strerror(errno);
    if (!failure_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
        ReleaseSignals();
    }
}

StandardInputCopy::~StandardInputCopy() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    ReleaseSignals();
}

bool StandardInputCopy::Fill(int descriptor) {
    std::array<char, 65536> buffer;
    std::uint64_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failure_ = std::strerror(errno);
            return false;
        }
        copied += static_cast<std::uint64_t>(got);
        // Tested before writing, so the file never grows past the limit. With mostBytes_ at
        // 100000, a first read of 65536 is kept and a second of the same size makes 131072 and is
        // refused; exactly 100000 bytes would pass.
        if (copied > mostBytes_) {
            failure_ = "more than " + SizeText(mostBytes_) +
                       " arrived; standard input is copied up to the memory limit (--max-memory): "
                       "save it to a file and name the file instead";
            return false;
        }
        if (!WriteAll(descriptor, buffer.data(), static_cast<std::size_t>(got))) {
            failure_ = std::string("cannot keep a copy of it: ") + std::strerror(errno);
            return false;
        }
    }
}

}  // namespace ostrel::cli
