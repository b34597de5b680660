#include "ResourceResolver.h"

#include <filesystem>
#include <string>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include "com/WideText.h"
#include "CatalogSet.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "Locations.h"
#include "ParseStop.h"
#include "SchemaReferenceTarget.h"

namespace ostrel::binding {
namespace {

using Resource = xercesc::XMLResourceIdentifier;

constexpr const char* kWayPast =
    "; to use a local copy, map it in an XML catalog (--catalog FILE, or XML_CATALOG_FILES)";

std::string Narrow(const XMLCh* text) { return text ? ToNarrow(std::u16string_view(text)) : std::string(); }

bool IsSchemaDocument(Resource::ResourceIdentifierType type) {
    return type == Resource::SchemaGrammar || type == Resource::SchemaImport || type == Resource::SchemaInclude ||
           type == Resource::SchemaRedefine;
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
    : mode_(mode),
      catalogs_(catalogs) {
    if (mode == Mode::Schema && fetching && fetching->choice.enabled)
        remote_ = std::make_unique<RemoteSchemas>(*fetching, catalogs);
}

std::optional<std::string> ResourceResolver::Mapped(const std::string& publicId, const std::string& location) const {
    if (!catalogs_) return std::nullopt;
    if (auto found = catalogs_->ResolveUri(location)) return found;
    return catalogs_->ResolveSystem(publicId, location);
}

// Where the reference leads is decided with the reading of occurrence
// bounds (ResolveSchemaReference); here it is read, fetched or noted as
// left out.
xercesc::InputSource* ResourceResolver::SchemaDocument(Resource& resource) {
    using Kind = SchemaReferenceTarget::Kind;
    const std::string location = Narrow(resource.getSystemId());
    const std::string space =
        resource.getResourceIdentifierType() == Resource::SchemaImport ? Narrow(resource.getNameSpace()) : "";
    const SchemaReferenceTarget target =
        ResolveSchemaReference(location, space, Narrow(resource.getBaseURI()), catalogs_);
    switch (target.kind) {
        case Kind::None:
            return nullptr;  // nothing to read: the parser goes on without it
        case Kind::Refused:
            NoteSkipped(skippedRemote_, target.refusal);
            return nullptr;
        case Kind::Remote:
            return RemoteTarget(target);
        case Kind::Local:
            break;
    }
    std::u16string canonical;
    OpenFailure failure;
    xercesc::InputSource* input = OpenLocal(target.where, canonical, failure);
    if (!input)
        NoteSkipped(skippedLocal_, "The schema document '" + (location.empty() ? target.where : target.named) +
                                       "' was not read: " + failure.description);
    return input;
}

xercesc::InputSource* ResourceResolver::RemoteTarget(const SchemaReferenceTarget& target) {
    if (Fetches(target.where)) return RemoteSchemaDocument(target.where, target.named);
    if (target.mapped)
        NoteSkipped(skippedRemote_, "The catalog maps '" + target.named + "' to the remote '" + target.where +
                                        "', which is not fetched");
    else
        NoteSkipped(skippedRemote_, "The remote schema document '" + target.where + "' is not fetched: " +
                                        (remote_ ? "only http and https documents are fetched"
                                                 : std::string("only local files are read") + kWayPast));
    return nullptr;
}

bool ResourceResolver::Fetches(const std::string& location) const { return remote_ && IsFetchableUrl(location); }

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
xercesc::InputSource* ResourceResolver::OpenDtdFile(const std::string& path) {
    std::u16string canonical;
    OpenFailure failure;
    xercesc::InputSource* input = OpenLocal(path, canonical, failure);
    if (input) readDtdFiles_.insert(std::move(canonical));
    return input;
}

// The DTD's own request, whether the parser asks with the identifier as
// written or taken against the document.
bool ResourceResolver::IsExpectedDtd(const Resource& resource) const {
    const XMLCh* systemId = resource.getSystemId();
    if (!expectedDtd_ || !systemId) return false;
    if (expectedDtd_->systemId == systemId) return true;
    const std::string asked = Narrow(systemId);
    const std::string written = ToNarrow(expectedDtd_->systemId);
    return !IsRemoteLocation(asked) && !IsRemoteLocation(written) &&
           LocalPathOf(asked) == LocalPathOf(written, Narrow(resource.getBaseURI()));
}

// An external DTD is read only from a local file a catalog maps it to; the
// files it names are then read from where catalogs map them or from its
// folder.
xercesc::InputSource* ResourceResolver::Dtd(Resource& resource) {
    const std::string location = ToNarrow(expectedDtd_->systemId);
    const std::string publicId = ToNarrow(expectedDtd_->publicId);
    const auto target = catalogs_ ? catalogs_->ResolveSystem(publicId, location) : std::nullopt;
    if (target && !IsRemoteLocation(*target)) {
        const std::string path = CanonicalPath(LocalPathOf(*target));
        if (xercesc::InputSource* input = OpenDtdFile(path)) {
            dtdFolder_ = std::filesystem::path(path).parent_path().string();
            return input;
        }
    }
    unreadDtd_ = location.empty() ? publicId : location;
    return EmptyInput(resource.getSystemId());
}

bool ResourceResolver::InDtdFolder(const std::string& path) const {
    if (dtdFolder_.empty()) return false;
    const std::string real = CanonicalPath(path);
    return real.size() > dtdFolder_.size() && real.starts_with(dtdFolder_) && real[dtdFolder_.size()] == '/';
}

// The entity and module files a catalog-mapped DTD names: through the
// catalogs, else from the DTD's folder or below it. They are package files,
// not the document's; anything else is not read.
xercesc::InputSource* ResourceResolver::EntityOfReadDtd(Resource& resource) {
    const std::string location = Narrow(resource.getSystemId());
    std::optional<std::string> path;
    if (const auto target = Mapped(Narrow(resource.getPublicId()), location)) {
        if (!IsRemoteLocation(*target)) path = LocalPathOf(*target);
    } else if (!IsRemoteLocation(location)) {
        if (const std::string beside = LocalPathOf(location, Narrow(resource.getBaseURI())); InDtdFolder(beside))
            path = beside;
    }
    if (path)
        if (xercesc::InputSource* input = OpenDtdFile(CanonicalPath(*path))) return input;
    return Unread(resource,
                  "an XML catalog does not map it to a local file, and it is not in the folder of the DTD "
                  "that names it");
}

// An external entity that is not read would have added content: the
// document is not judged as if it were empty.
xercesc::InputSource* ResourceResolver::Unread(Resource& resource, std::string_view why) {
    const std::string location = Narrow(resource.getSystemId());
    const bool remote = IsRemoteLocation(location);
    const char* what = IsSchemaDocument(resource.getResourceIdentifierType()) ? "schema document" : "resource";
    const std::string text =
        remote ? std::string("The remote ") + what + " '" + location + "' is not fetched: only local files are read"
               : "The external entity '" + location + "' is not read: " + std::string(why);
    const ParseStop stop{remote ? codes::kRemoteRefused : codes::kEntityNotRead, ToWide(text)};
    // A schema document's own local entities are left to the schema's load.
    if (mode_ == Mode::Schema && remote) throw stop;
    if (mode_ == Mode::Instance && !refusal_) refusal_ = stop;
    return EmptyInput(resource.getSystemId());
}

// A local schema document's own DTD and external entities are read as its
// includes are: from the local file its location (or a catalog) names.
// One that cannot be read fails the load with its name, for what it
// declares would otherwise be missing without a word (an enumeration of an
// entity's text would become ''); a fetched document's are never read.
xercesc::InputSource* ResourceResolver::SchemaEntity(Resource& resource) {
    const std::string location = Narrow(resource.getSystemId());
    const std::string base = Narrow(resource.getBaseURI());
    const std::optional<std::string> mapped = Mapped(Narrow(resource.getPublicId()), location);
    const std::string target = mapped ? *mapped : location;
    if (IsRemoteLocation(base) || IsRemoteLocation(target)) {
        const std::string why = IsRemoteLocation(base) ? "the entities of a fetched schema document are never read"
                                                      : "only local files are read";
        throw ParseStop{codes::kRemoteRefused,
                        ToWide("The external entity '" + location + "' of the schema document '" + base +
                               "' is not read: " + why)};
    }
    const std::string path = mapped ? LocalPathOf(target) : LocalPathOf(location, base);
    std::u16string canonical;
    OpenFailure failure;
    if (xercesc::InputSource* input = OpenLocal(path, canonical, failure)) return input;
    throw ParseStop{codes::kEntityNotRead, ToWide("The external entity '" + location + "' of the schema document '" +
                                                  base + "' could not be read: " + failure.description)};
}

xercesc::InputSource* ResourceResolver::resolveEntity(Resource* resource) {
    const auto type = resource->getResourceIdentifierType();
    if (mode_ == Mode::Schema && IsSchemaDocument(type)) return SchemaDocument(*resource);
    if (mode_ == Mode::Schema && resource->getSystemId() && *resource->getSystemId()) return SchemaEntity(*resource);
    if (IsExpectedDtd(*resource)) return Dtd(*resource);
    const XMLCh* base = resource->getBaseURI();
    if (base && readDtdFiles_.contains(base)) return EntityOfReadDtd(*resource);
    const std::string location = Narrow(resource->getSystemId());
    if (location.empty()) return nullptr;
    return Unread(*resource, "a document's own external entities are never read");
}

std::optional<ParseStop> ResourceResolver::TakeRefusal() { return std::exchange(refusal_, std::nullopt); }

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
    expectedDtd_.reset();
    dtdFolder_.clear();
    readDtdFiles_.clear();
}

}  // namespace ostrel::binding
