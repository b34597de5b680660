// Whether a path the user typed names a file the parser can read at once.
#pragma once

#include <string>

// True for a regular file or a symbolic link to one. A folder, FIFO, device
// or socket does not count (opening one would make the parse wait), and
// neither does an empty path. Relative paths are taken against the working
// folder, as the parser takes them.
bool IsExistingFile(const std::string& path);
