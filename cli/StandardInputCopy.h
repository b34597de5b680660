// Standard input kept in a private temporary file for the length of the
// run, because the engine reads documents by path. The file is removed when
// the copy goes, and also when the program is ended by a signal meanwhile.
// The copy is bounded: an endless input (/dev/zero) must not fill the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::cli {

// The name standard input is reported under.
inline constexpr std::string_view kStandardInputName = "<stdin>";

class StandardInputCopy {
public:
    // Copies all of standard input, when it holds at most `mostBytes`; on
    // failure (also when it holds more: the copy stops there and is
    // removed), Path() is empty and Failure() says why.
    explicit StandardInputCopy(std::uint64_t mostBytes);
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }

private:
    bool Fill(int descriptor);

    std::uint64_t mostBytes_;
    std::string path_;
    std::string failure_;
};

}  // namespace ostrel::cli
