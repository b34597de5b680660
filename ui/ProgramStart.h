// The Ostrel program from its first line to its last: the command line, the
// display check, the application, the product's names, the message
// presenter, the parser library and the window, in the order their
// lifetimes need.
#pragma once

#include <functional>

class TOstrelMain;

// Runs the program and gives its exit status. `beforeShow`, when set, is
// called with the window just before it is shown (a benchmark uses it to
// end the program once the window is on screen).
int RunOstrel(int argc, char** argv, const std::function<void(TOstrelMain&)>& beforeShow = {});
