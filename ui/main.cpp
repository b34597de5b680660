// Ostrel: validates one XML file against one XML Schema in a window.
#include "ProgramStart.h"

int main(int argc, char* argv[]) { return RunOstrel(argc, argv); }
