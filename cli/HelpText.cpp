/*
 * Holds the texts that main passes to its Print function as fixed data, so asking for help or the
 * version loads no schema and opens no input file. Including the header here matters to the
 * linker: a const object at namespace scope is private to its source file unless an earlier extern
 * declaration, as in that header, is visible.
 */
#include "HelpText.h"

#include "OstrelVersion.h"

namespace ostrel::cli {

// A raw literal, so indentation and line breaks print exactly as typed, and a backslash sequence
// would print as its characters. The text starts right after the opening parenthesis, which avoids
// a blank first line, and the first parenthesis directly followed by a double quote ends it. Print
// adds no line break, so the one before that closing pair ends the output. Limits, the summary
// wording and exit statuses are typed by hand: a change to ParseBounds or Tally, say, has to be
// repeated here.
const std::string_view kHelpText =
    R"(Usage: ostrel-check [OPTION]... -s SCHEMA.xsd FILE.xml...
  or:  ostrel-check [OPTION]... -s SCHEMA.xsd...
Validates each FILE against the XML Schema SCHEMA and prints, per file, the
report the Ostrel window shows. With FILE '-', reads standard input. With no
FILE, checks that the schemas load and lists every error in them (formats
report, brief and gnu).

Options (long options may be shortened while unambiguous; '--' ends them):
  -s, --schema=SCHEMA   a schema to validate against (required; repeat it
                        for schemas of several namespaces)
      --catalog=FILE    look published schemas and DTDs up in this XML
                        catalog first (repeatable, asked in order); then
                        come XML_CATALOG_FILES and /etc/xml/catalog
      --no-system-catalog  leave /etc/xml/catalog out
      --fetch           fetch the schema documents that the schema includes or
                        imports by http or https URL, and keep them in
                        $XDG_CACHE_HOME/ostrel/schemas (else
                        ~/.cache/ostrel/schemas) for later runs with --fetch;
                        without it nothing is read over the network
      --refresh         as --fetch, but fetch the kept documents again
      --cache-info      list the fetched documents kept and exit
      --max-fetch-time=SECONDS  the time all the fetches of one schema may
                        take together (default: 120); documents whose turn
                        comes later are left out, with a warning
  -j, --jobs=N          validate N files at a time (default: one per core);
                        output stays in the order of the files
      --format=FORMAT   report  the full report per file, a blank line between
                                files (default)
                        brief   one line per file: its verdict and error count
                        gnu     one line per message, FILE:LINE:COLUMN: error:
                                MESSAGE, for editors and build tools; the
                                summary goes to standard error
                        json    one JSON document for the whole run
                        sarif   SARIF 2.1.0, for code-scanning tools
                        junit   JUnit XML, for the test reports of CI servers
                        (json, sarif and junit print once every file is
                        checked; the summary goes to standard error)
      --max-memory=SIZE the memory checking one file may take, schema
                        included, and loading the schema may take (512M,
                        2G, or plain bytes; default: a quarter of the
                        physical memory, at most 4G); also the most
                        standard input ('-') is copied
      --max-depth=N     the levels a file's elements may nest (default:
                        10000; at most 1000000)
      --max-expansion=N the characters a file's entity references may
                        expand to in all, each reference counting at least
                        one (default: 16000000); an entity declared with a
                        larger expansion is refused
  -h, --help            show this help and exit
      --version         show the version and exit

After more than one file, a summary line "N valid, M invalid, K failed".
Files that cannot be read are named on standard error and count as failed.

Exit status:
  0  every file is valid (warnings allowed)
  1  at least one file is invalid (malformed counts as invalid), none failed
  2  a file could not be checked (unreadable, or a schema that cannot be
     loaded), or the command line is wrong
)";

// Adjacent literals are joined at compile time, so OSTREL_VERSION must expand to a string literal,
// not a number or a variable; were it "1.2", the output would be the line "ostrel-check 1.2". The
// view points at static storage and stays valid for the whole run.
const std::string_view kVersionText = "ostrel-check " OSTREL_VERSION "\n";

}  // namespace ostrel::cli
