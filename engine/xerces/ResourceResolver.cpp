#include "ResourceResolver.h"

#include <string>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include "../com/WideText.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "ParseStop.h"

namespace ostrel::xerces {
namespace {

using Resource = xercesc::XMLResourceIdentifier;

std::string Narrow(const XMLCh* text) {
    return text ? ToNarrow(std::u16string_view(text)) : std::string();
}

bool IsSchemaDocument(Resource::ResourceIdentifierType type) {
    return type == Resource::SchemaGrammar || type == Resource::SchemaImport ||
           type == Resource::SchemaInclude || type == Resource::SchemaRedefine;
}


xercesc::InputSource* EmptyInput(const XMLCh* systemId) {
    static const XMLByte nothing[1] = {0};
    auto* source = new xercesc::MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
    return source;
}

xercesc::InputSource* OpenSchemaDocument(const std::string& location, const std::string& base) {
    const std::string path = LocalPathOf(location, base);
    OpenFailure failure;
    OpenedFile file = OpenRegularFile(path, failure);
    if (file.descriptor() < 0)
        Refuse(failure.code, "The schema document '" + location + "' cannot be read: " +
                                 failure.description);
    return new FileInputSource(std::move(file), path);
}

}  // namespace

xercesc::InputSource* ResourceResolver::resolveEntity(Resource* resource) {
    const std::string location = Narrow(resource->getSystemId());
    const auto type = resource->getResourceIdentifierType();
    if (location.empty()) return nullptr;  // e.g. an import that names only a namespace
    if (IsRemoteLocation(location)) {
        const char* what = IsSchemaDocument(type) ? "schema document" : "resource";
        const std::string text = std::string("The remote ") + what + " '" + location +
                                 "' is not fetched: only local files are read";
        if (mode_ == Mode::Schema) Refuse(codes::kRemoteRefused, text);
        if (!refusal_) refusal_ = ParseStop{codes::kRemoteRefused, ToWide(text)};
        return EmptyInput(resource->getSystemId());
    }
    if (mode_ == Mode::Schema && IsSchemaDocument(type))
        return OpenSchemaDocument(location, Narrow(resource->getBaseURI()));
    // External DTD subsets and external entities are never read.
    return EmptyInput(resource->getSystemId());
}

std::optional<ParseStop> ResourceResolver::TakeRefusal() {
    return std::exchange(refusal_, std::nullopt);
}

}  // namespace ostrel::xerces
