/*
 * Picks the builder of the whole-run document by format and turns file names into text for it.
 */
#include "RunDocument.h"

#include "ShownName.h"
#include "com/WideText.h"

namespace ostrel::cli {

std::string NameAsText(std::string_view name) { return IsUtf8(name) ? std::string(name) : ShownName(name); }

std::string RunDocument(OutputFormat format, const RunFacts& run) {
    switch (format) {
        case OutputFormat::Json:
            return JsonDocument(run);
        case OutputFormat::Sarif:
            return SarifDocument(run);
        case OutputFormat::Junit:
            return JunitDocument(run);
        // These formats have no whole-run document and give empty text. Listing them without a
        // default lets the compiler warn about an unhandled new format.
        case OutputFormat::Report:
        case OutputFormat::Brief:
        case OutputFormat::Gnu:
            break;
    }
    return {};
}

}  // namespace ostrel::cli
