// bench-start-window: the program's own start (RunOstrel, as ui/main.cpp
// calls it), ending as soon as the window is on screen. bench/report.sh
// times it beside bench-start-bare.
#include "ProgramStart.h"
#include "VOstrel.h"
#include "window_exposure.h"

int main(int argc, char* argv[]) {
    return RunOstrel(argc, argv, [](TOstrelMain& window) { new QuitWhenExposed(window); });
}
