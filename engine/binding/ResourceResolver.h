// Decides what the parser may read besides the document or schema it was
// given. Schema documents are served from local files, directly or through
// the catalogs, and, only when the user asked to fetch them, from http and
// https URLs through the fetch cache; one that cannot be had is skipped and
// noted, and the parser goes on without it. An external
// DTD is read only when a catalog maps it to a local file (with the files
// it names that catalogs map or that lie in its folder); any other DTD is
// answered with empty input, and every other external entity with empty
// input and an error that names it, so its content is never read and a
// document that needed it is never judged without it. A local schema
// document's own DTD and entities are read as its includes are; one that
// cannot be read, and any of a fetched one, fail the load.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XMLEntityResolver.hpp>

#include "ParseStop.h"
#include "RemoteSchemas.h"

namespace ostrel {
class CatalogSet;
struct SchemaReferenceTarget;
}  // namespace ostrel

namespace ostrel::binding {

class ResourceResolver final : public xercesc::XMLEntityResolver {
public:
    enum class Mode { Instance, Schema };
    // `fetching` (may be null) counts only for schemas, and only when enabled.
    explicit ResourceResolver(Mode mode, const CatalogSet* catalogs = nullptr, const FetchSetup* fetching = nullptr);

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;

    // In a document, a refused resource is answered with empty input and
    // the refusal waits here for the parser's next event: the parser does
    // not unwind cleanly from inside a DOCTYPE.
    std::optional<ParseStop> TakeRefusal();
    // Cheap enough to ask at every element.
    bool HasRefusal() const { return refusal_.has_value(); }

    // The schema documents left out so far, each told in one sentence;
    // remote ones first, since they are the likelier cause of a failure.
    std::vector<std::string> Skipped() const;
    // The external DTD of the current document when it was not read.
    const std::string& UnreadDtd() const { return unreadDtd_; }
    // The document's DOCTYPE names an external DTD: until its external
    // subset ends, an external entity asked for with this system identifier
    // is that DTD. The parser may ask twice: once to look for a cached
    // grammar, once to read it.
    void ExpectDtd(std::u16string_view publicId, std::u16string_view systemId) {
        expectedDtd_ = DtdIdentifiers{std::u16string(publicId), std::u16string(systemId)};
    }
    void EndOfDtd() { expectedDtd_.reset(); }

    // Forgets what the last document left behind.
    void Reset();

private:
    xercesc::InputSource* SchemaDocument(xercesc::XMLResourceIdentifier& resource);
    xercesc::InputSource* RemoteTarget(const SchemaReferenceTarget& target);
    xercesc::InputSource* RemoteSchemaDocument(const std::string& url, const std::string& named);
    bool Fetches(const std::string& location) const;
    bool IsExpectedDtd(const xercesc::XMLResourceIdentifier& resource) const;
    xercesc::InputSource* Dtd(xercesc::XMLResourceIdentifier& resource);
    xercesc::InputSource* EntityOfReadDtd(xercesc::XMLResourceIdentifier& resource);
    xercesc::InputSource* SchemaEntity(xercesc::XMLResourceIdentifier& resource);
    xercesc::InputSource* OpenDtdFile(const std::string& path);
    bool InDtdFolder(const std::string& path) const;
    xercesc::InputSource* Unread(xercesc::XMLResourceIdentifier& resource, std::string_view why);
    static void NoteSkipped(std::vector<std::string>& list, std::string text);
    std::optional<std::string> Mapped(const std::string& publicId, const std::string& location) const;

    Mode mode_;
    const CatalogSet* catalogs_;
    // Null unless the user asked to fetch remote schema documents.
    std::unique_ptr<RemoteSchemas> remote_;
    std::optional<ParseStop> refusal_;
    std::vector<std::string> skippedRemote_;
    std::vector<std::string> skippedLocal_;
    std::string unreadDtd_;
    struct DtdIdentifiers {
        std::u16string publicId;
        std::u16string systemId;
    };
    std::optional<DtdIdentifiers> expectedDtd_;
    // The canonical folder of the DTD a catalog led to.
    std::string dtdFolder_;
    // Files of DTDs a catalog led to: the files they name are read too.
    std::set<std::u16string> readDtdFiles_;
};

}  // namespace ostrel::binding
