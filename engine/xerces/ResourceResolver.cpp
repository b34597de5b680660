#include "ResourceResolver.h"

#include <string>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include "../com/WideText.h"
#include "CatalogSet.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "ParseStop.h"
#include "UrlReference.h"

namespace ostrel::xerces {
namespace {

using Resource = xercesc::XMLResourceIdentifier;

constexpr const char* kWayPast =
    "; to use a local copy, map it in an XML catalog (--catalog FILE, or XML_CATALOG_FILES)";

std::string Narrow(const XMLCh* text) {
    return text ? ToNarrow(std::u16string_view(text)) : std::string();
}

bool IsSchemaDocument(Resource::ResourceIdentifierType type) {
    return type == Resource::SchemaGrammar || type == Resource::SchemaImport ||
           type == Resource::SchemaInclude || type == Resource::SchemaRedefine;
}

xercesc::InputSource* EmptyInput(const XMLCh* systemId) {
    static const XMLByte nothing[1] = {0};
    return new xercesc::MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
}

// The file at `path`, named by its canonical path so that one file reached
// under two spellings is one document to the parser; null when it cannot be
// opened, with the reason in `failure`.
xercesc::InputSource* OpenLocal(const std::string& path, std::u16string& canonical, OpenFailure& failure) {
    const std::string real = CanonicalPath(path);
    OpenedFile file = OpenRegularFile(real, failure);
    if (file.descriptor() < 0) return nullptr;
    canonical = ToWide(real);
    return new FileInputSource(std::move(file), real);
}

}  // namespace

ResourceResolver::ResourceResolver(Mode mode, const CatalogSet* catalogs, const FetchSetup* fetching)
    : mode_(mode), catalogs_(catalogs) {
    if (mode == Mode::Schema && fetching && fetching->choice.enabled)
        remote_ = std::make_unique<RemoteSchemas>(*fetching);
}

std::optional<std::string> ResourceResolver::Mapped(const std::string& publicId,
                                                    const std::string& location) const {
    if (!catalogs_) return std::nullopt;
    if (auto found = catalogs_->ResolveUri(location)) return found;
    return catalogs_->ResolveSystem(publicId, location);
}

// The schemaLocation first, as the catalogs map it or as a local path; then,
// for an import, the namespace as the catalogs map it. In a fetched
// document, locations are taken against its URL, and only http and https
// ones are followed unless a catalog maps them: a remote document never
// names a local file.
xercesc::InputSource* ResourceResolver::SchemaDocument(Resource& resource) {
    const std::string base = Narrow(resource.getBaseURI());
    const bool fromRemote = remote_ && IsFetchableUrl(base);
    std::string location = Narrow(resource.getSystemId());
    if (fromRemote && !location.empty()) location = ResolveUrl(base, location);
    const std::string space = Narrow(resource.getNameSpace());
    std::optional<std::string> target;
    if (!location.empty()) {
        target = Mapped({}, location);
        if (!target && fromRemote && !IsFetchableUrl(location)) {
            NoteSkipped(skippedRemote_, "The schema document '" + location + "' named by the remote '" + base +
                                     "' is not read: a remote document may name only http and https documents");
            return nullptr;
        }
        if (!target && !IsRemoteLocation(location)) target = LocalPathOf(location, base);
    }
    if (!target && resource.getResourceIdentifierType() == Resource::SchemaImport && !space.empty())
        target = Mapped({}, space);
    if (!target) {
        if (Fetches(location)) return RemoteSchemaDocument(location, location);
        if (IsRemoteLocation(location))
            NoteSkipped(skippedRemote_, "The remote schema document '" + location +
                                     "' is not fetched: " + (remote_ ? "only http and https documents are fetched"
                                                                     : std::string("only local files are read") + kWayPast));
        return nullptr;  // nothing to read: the parser goes on without it
    }
    if (IsRemoteLocation(*target)) {
        if (Fetches(*target)) return RemoteSchemaDocument(*target, location.empty() ? space : location);
        NoteSkipped(skippedRemote_, "The catalog maps '" + (location.empty() ? space : location) +
                                 "' to the remote '" + *target + "', which is not fetched");
        return nullptr;
    }
    std::u16string canonical;
    OpenFailure failure;
    xercesc::InputSource* input = OpenLocal(LocalPathOf(*target), canonical, failure);
    if (!input)
        NoteSkipped(skippedLocal_, "The schema document '" + (location.empty() ? *target : location) +
                                "' was not read: " + failure.description);
    return input;
}

bool ResourceResolver::Fetches(const std::string& location) const {
    return remote_ && IsFetchableUrl(location);
}

// The document at `url` (what the schema named as `named`), read from its
// copy in the fetch cache but known to the parser by its URL, so that the
// locations inside it are taken against the URL.
xercesc::InputSource* ResourceResolver::RemoteSchemaDocument(const std::string& url, const std::string& named) {
    std::string failure;
    if (const std::optional<std::string> copy = remote_->CopyOf(url, failure)) {
        OpenFailure openFailure;
        OpenedFile file = OpenRegularFile(*copy, openFailure);
        if (file.descriptor() >= 0) {
            auto* input = new FileInputSource(std::move(file), *copy);
            input->setSystemId(ToWide(url).c_str());
            return input;
        }
        failure = "could not be read: " + openFailure.description;
    }
    const std::string what = named == url ? "The remote schema document '" + url + "'"
                                          : "The catalog maps '" + named + "' to the remote '" + url + "', which";
    NoteSkipped(skippedRemote_, what + " " + failure);
    return nullptr;
}

// A local file of a DTD the catalogs map, remembered as one of the DTD's
// files; null when there is no such file to read.
xercesc::InputSource* ResourceResolver::OpenDtdFile(const std::optional<std::string>& target) {
    if (!target || IsRemoteLocation(*target)) return nullptr;
    std::u16string canonical;
    OpenFailure failure;
    xercesc::InputSource* input = OpenLocal(LocalPathOf(*target), canonical, failure);
    if (input) readDtdFiles_.insert(std::move(canonical));
    return input;
}

// An external DTD is read only from a local file a catalog maps it to.
xercesc::InputSource* ResourceResolver::Dtd(Resource& resource) {
    const std::string location = Narrow(resource.getSystemId());
    const std::string publicId = Narrow(resource.getPublicId());
    const auto target = catalogs_ ? catalogs_->ResolveSystem(publicId, location) : std::nullopt;
    if (xercesc::InputSource* input = OpenDtdFile(target)) return input;
    unreadDtd_ = location.empty() ? publicId : location;
    return EmptyInput(resource.getSystemId());
}

// The entity and module files a catalog-mapped DTD names: through the
// catalogs, else beside the DTD. They are package files, not the document's.
xercesc::InputSource* ResourceResolver::EntityOfReadDtd(Resource& resource) {
    const std::string location = Narrow(resource.getSystemId());
    auto target = Mapped(Narrow(resource.getPublicId()), location);
    if (!target && !IsRemoteLocation(location)) target = LocalPathOf(location, Narrow(resource.getBaseURI()));
    if (xercesc::InputSource* input = OpenDtdFile(target)) return input;
    return EmptyInput(resource.getSystemId());
}

xercesc::InputSource* ResourceResolver::resolveEntity(Resource* resource) {
    const auto type = resource->getResourceIdentifierType();
    if (mode_ == Mode::Schema && IsSchemaDocument(type)) return SchemaDocument(*resource);
    const XMLCh* systemId = resource->getSystemId();
    if (!expectedDtd_.empty() && systemId && expectedDtd_ == systemId) {
        expectedDtd_.clear();
        return Dtd(*resource);
    }
    const XMLCh* base = resource->getBaseURI();
    if (base && readDtdFiles_.contains(base)) return EntityOfReadDtd(*resource);
    const std::string location = Narrow(resource->getSystemId());
    if (location.empty()) return nullptr;
    if (IsRemoteLocation(location)) {
        const char* what = IsSchemaDocument(type) ? "schema document" : "resource";
        const std::string text = std::string("The remote ") + what + " '" + location +
                                 "' is not fetched: only local files are read";
        if (mode_ == Mode::Schema) throw ParseStop{codes::kRemoteRefused, ToWide(text)};
        if (!refusal_) refusal_ = ParseStop{codes::kRemoteRefused, ToWide(text)};
        return EmptyInput(resource->getSystemId());
    }
    // External entities a document declares itself are never read.
    return EmptyInput(resource->getSystemId());
}

std::optional<ParseStop> ResourceResolver::TakeRefusal() {
    return std::exchange(refusal_, std::nullopt);
}

void ResourceResolver::NoteSkipped(std::vector<std::string>& list, std::string text) {
    for (const std::string& known : list)
        if (known == text) return;  // imported from several documents, told once
    list.push_back(std::move(text));
}

std::vector<std::string> ResourceResolver::Skipped() const {
    std::vector<std::string> all = skippedRemote_;
    all.insert(all.end(), skippedLocal_.begin(), skippedLocal_.end());
    return all;
}

void ResourceResolver::Reset() {
    refusal_.reset();
    skippedRemote_.clear();
    skippedLocal_.clear();
    unreadDtd_.clear();
    expectedDtd_.clear();
    readDtdFiles_.clear();
}

}  // namespace ostrel::xerces
