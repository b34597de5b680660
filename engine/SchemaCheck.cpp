#include "SchemaCheck.h"

#include <filesystem>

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
            check.problems.push_back({SchemaProblem::Kind::Error, path, 0, 0, ToNarrow(description)});
        for (const SchemaLoadError& error : own->loadErrors())
            check.problems.push_back({SchemaProblem::Kind::Error, error.document.empty() ? path : Shown(error.document, schemaPaths),
                                      error.line, error.column, error.message});
        ClearErrorInfo();
        break;  // what follows would be loaded against a set that failed
    }
    // Each add loads the whole set again: the last one left out all there is.
    std::vector<SchemaProblem> skipped;
    for (const std::string& text : own->skippedDocuments()) skipped.push_back({SchemaProblem::Kind::Warning, last, 0, 0, text});
    check.problems.insert(check.problems.begin(), skipped.begin(), skipped.end());
    return check;
}

}  // namespace ostrel
