// Standard input kept in a private temporary file for the length of the
// run, because the engine reads documents by path. The file is removed when
// the copy goes, and also when the program is ended by a signal meanwhile.
#pragma once

#include <string>

namespace ostrel::cli {

// The name standard input is reported under.
inline constexpr std::string_view kStandardInputName = "<stdin>";

class StandardInputCopy {
public:
    // Copies all of standard input; on failure, Path() is empty and
    // Failure() says why.
    StandardInputCopy();
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }

private:
    bool Fill(int descriptor);

    std::string path_;
    std::string failure_;
};

}  // namespace ostrel::cli
