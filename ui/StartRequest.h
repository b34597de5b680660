// What `ostrel` was asked to do by its command line: open the window,
// perhaps with its files, or print its help, version or default schema.
// Read before any Qt application exists, so that the printing requests work
// without a display.
#pragma once

#include <string>

enum class StartAction { OpenWindow, ShowHelp, ShowVersion, PrintDefaultSchema, UsageError };

// The files named on the command line, as full paths; empty when not named.
struct StartFiles {
    std::string XMLFile;
    std::string SchemaFile;

    bool Both() const { return !XMLFile.empty() && !SchemaFile.empty(); }
};

struct StartRequest {
    StartAction Action = StartAction::OpenWindow;
    StartFiles Files;
    // What was wrong with the command line, for UsageError: one line.
    std::string Problem;
};

// Reads `ostrel [OPTION]... [XML-FILE [SCHEMA-FILE]]` with the usual
// conventions (bundled short options, `--` ends the options, long options
// may be abbreviated). Relative paths are made full from the current folder.
// May reorder argv, as getopt_long does.
StartRequest ReadStartRequest(int argc, char** argv);

// `typed` as a full path from the current folder, without "." steps; ".."
// steps are kept, since a symbolic link before them decides where they go.
std::string FullPathFromHere(const std::string& typed);
