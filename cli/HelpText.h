// The texts of --help and --version.
#pragma once

#include <string_view>

namespace ostrel::cli {

extern const std::string_view kHelpText;
extern const std::string_view kVersionText;

}  // namespace ostrel::cli
