// The texts `ostrel --help` and `ostrel --version` print.
#pragma once

#include <string>

std::string StartHelpText();
std::string StartVersionText();
