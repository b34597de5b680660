/*
 * Builds the help and version texts as whole strings that end in a newline. The options listed
 * must be kept in step with those ReadStartRequest accepts.
 */
#include "StartHelp.h"

#include "DefaultSchema.h"
#include "OstrelVersion.h"

std::string StartHelpText() {
    // Making the first piece a std::string turns each + into concatenation; the raw literals keep
    // their line breaks as typed.
    return std::string(R"(Usage: ostrel [OPTION]... [XML-FILE [SCHEMA-FILE]]
Opens the Ostrel window, which validates an XML file against an XML Schema.
XML-FILE fills the XML file box; with SCHEMA-FILE too, the schema box is
filled and the file is validated as soon as the window opens. Relative paths
are taken from the current folder and shown in full. Without SCHEMA-FILE the
window offers FileMapping.xsd from the program's folder or, failing that,
from )") + kDataFolderFromProgram +
           R"( beside it, when there is one.

Options:
  -h, --help                  show this help and exit
      --version               show the version and exit
      --print-default-schema  print the schema the window offers when none is
                              given, and exit

Exit status:
  0  the window was closed, or the help, version or schema was printed
  1  no display to show the window on, or no default schema to print
  2  the command line is wrong
)";
}

// Adjacent literals are joined at compile time, so OSTREL_VERSION has to expand to a string
// literal.
std::string StartVersionText() { return "ostrel " OSTREL_VERSION "\n"; }
