/*
 * Gives the fuzz targets a one-time COM start-up, a private scratch file for the current input and
 * paths into the source folder. The scratch folder is made by the first InputFile and shared by
 * later ones.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "MSXML6_TLB.h"

namespace ostrel::fuzz {

void InitialiseOnce() {
    static const bool initialised = [] {
        CoInitialize(nullptr);
        return true;
    }();
    (void)initialised;
}

InputFile::InputFile(const char* name) {
    static std::string folder = [] {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/ostrel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
        return std::string(pattern);
    }();
    path_ = folder + "/" + name;
}

void InputFile::Write(const std::uint8_t* data, std::size_t size) const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t written = 0;
    // One write may take only part of the data, so the loop continues from where it stopped.
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string SourceFile(const char* relative) { return std::string(OSTREL_SOURCE_DIR) + "/" + relative; }

}  // namespace ostrel::fuzz
