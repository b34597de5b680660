/*
 * Checks a schema set and writes the outcome to standard output. SchemaCheckText joins one line
 * per problem with a summary, and the format decides which parts appear: Brief leaves out the
 * problems, Gnu leaves out the summary when the set did not load, and other formats show both.
 */
#include "SchemaCheckOutput.h"

#include <cstdio>

#include "OutcomeText.h"
#include "ShownName.h"

namespace ostrel::cli {
namespace {

const char* KindWord(TMessageKind kind) { return kind == TMessageKind::Warning ? "warning" : "error"; }

// FILE:LINE:COLUMN: KIND: MESSAGE, or FILE: KIND: MESSAGE with no place.
std::string GnuLine(const SchemaProblem& problem) {
    const TMessageDetail& detail = problem.detail;
    std::string line = ShownName(problem.document) + ":";
    if (detail.Line > 0) line += std::to_string(detail.Line) + ":" + std::to_string(detail.Column) + ":";
    return line + " " + KindWord(detail.Kind) + ": " + ReasonLine(detail.Message) + "\n";
}

std::size_t ErrorCount(const SchemaCheck& check) {
    std::size_t count = 0;
    // The comparison adds 1 or 0, so every kind but Warning counts as an error, as in KindWord.
    for (const SchemaProblem& problem : check.problems) count += problem.detail.Kind != TMessageKind::Warning;
    return count;
}

std::string Summary(const SchemaCheck& check, std::string_view name) {
    const std::string shownName = ShownName(name);
    if (check.loaded) return shownName + ": schema OK\n";
    return shownName + ": schema INVALID (" + std::to_string(ErrorCount(check)) + " error(s))\n";
}

}  // namespace

std::string SchemaCheckText(const SchemaCheck& check, const std::string& shownName, OutputFormat format) {
    std::string text;
    if (format != OutputFormat::Brief)
        for (const SchemaProblem& problem : check.problems) text += GnuLine(problem);
    if (format != OutputFormat::Gnu || check.loaded) text += Summary(check, shownName);
    return text;
}

bool PrintSchemaCheck(const std::vector<std::string>& schemaPaths, const LoadedCatalogs& catalogs,
                      const FetchChoice& fetch, OutputFormat format, std::uint64_t maxMemory) {
    const SchemaCheck check = CheckSchemas(schemaPaths, catalogs, fetch, maxMemory);
    // The first path names the set, so schemaPaths must not be empty.
    const std::string text = SchemaCheckText(check, schemaPaths.front(), format);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return check.loaded;
}

}  // namespace ostrel::cli
