// One file named on the command line, as the batch checks it.
#pragma once

#include <string>

namespace ostrel::cli {

struct InputFile {
    std::string name;         // as reported: the argument, or "<stdin>"
    std::string path;         // what is opened
    std::string readFailure;  // set when the file is known to be unreadable already
};

}  // namespace ostrel::cli
