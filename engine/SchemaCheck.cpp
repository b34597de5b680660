#include "SchemaCheck.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "com/ErrorInfo.h"
#include "com/WideText.h"
#include "OstrelParser.h"

namespace ostrel {
namespace {

// Errors name files by their canonical path; the schemas the user named are
// shown as the user wrote them.
std::string Shown(const std::string& document, const std::vector<std::string>& schemaPaths) {
    std::error_code error;
    for (const std::string& path : schemaPaths)
        if (std::filesystem::weakly_canonical(path, error).string() == document) return path;
    return document;
}

// A place within a schema document as a message gives it; lines past
// the message's range are shown as its last.
std::int32_t PlaceNumber(std::uint64_t number) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(number, std::numeric_limits<std::int32_t>::max()));
}

SchemaProblem Problem(MessageKind kind, std::string document, std::uint64_t line, std::uint64_t column, HRESULT code,
                      std::string message) {
    return {std::move(document), {kind, PlaceNumber(line), PlaceNumber(column), code, std::move(message)}};
}

}  // namespace

SchemaCheck CheckSchemas(const std::vector<std::string>& schemaPaths, const LoadedCatalogs& catalogs,
                         const FetchChoice& fetch, std::uint64_t maxMemory) {
    SchemaCheck check;
    const ComPtr<IXMLDOMSchemaCollection2> cache = CreateXMLSchemaCache60();
    const ComPtr<IOstrelSchemaCache> own = OstrelSide(*cache.get());
    OleCheck(own->useCatalogs(catalogs));
    OleCheck(own->useFetching(fetch, {}));
    OleCheck(own->useMemoryLimit(maxMemory));
    check.loaded = true;
    std::string last;
    for (const std::string& path : schemaPaths) {
        last = path;
        const HRESULT status = cache->add(u"", Variant::FromText(ToWide(path)));
        if (SUCCEEDED(status)) continue;
        check.loaded = false;
        std::u16string description;
        if (own->loadErrors().empty() && TakeErrorDescription(description))
            check.problems.push_back(Problem(MessageKind::Error, path, 0, 0, status, ToNarrow(description)));
        for (const SchemaLoadError& error : own->loadErrors())
            check.problems.push_back(Problem(MessageKind::Error,
                                             error.document.empty() ? path : Shown(error.document, schemaPaths),
                                             error.line, error.column, error.code, error.message));
        ClearErrorInfo();
        break;  // what follows would be loaded against a set that failed
    }
    // Each add loads the whole set again: the last one left out all there is.
    std::vector<SchemaProblem> skipped;
    for (const std::string& text : own->skippedDocuments())
        skipped.push_back(Problem(MessageKind::Warning, last, 0, 0, S_OK, text));
    check.problems.insert(check.problems.begin(), skipped.begin(), skipped.end());
    return check;
}

}  // namespace ostrel
