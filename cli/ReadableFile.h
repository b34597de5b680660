// The check made on every file before it is validated, so that a missing,
// unreadable or non-regular file gets a plain message and never blocks.
#pragma once

#include <optional>
#include <string>

namespace ostrel::cli {

// Why `path` cannot be read as a regular file ("No such file or directory",
// "Is a directory", ...), or nothing when it can.
std::optional<std::string> WhyUnreadable(const std::string& path);

// The message for a file that cannot be read, without the program's name.
std::string CannotReadMessage(std::string_view name, std::string_view reason);

}  // namespace ostrel::cli
