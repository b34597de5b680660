// Decides what the parser may read besides the document or schema it was
// given. Nothing is fetched over a network; an instance document's external
// DTD and external entities are answered with empty input, so their content
// is never read; schema documents are served from local files only.
#pragma once

#include <optional>

#include <xercesc/util/XMLEntityResolver.hpp>

#include "ParseStop.h"

namespace ostrel::xerces {

class ResourceResolver final : public xercesc::XMLEntityResolver {
public:
    enum class Mode { Instance, Schema };
    explicit ResourceResolver(Mode mode) : mode_(mode) {}

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;

    // In a document, a refused resource is answered with empty input and
    // the refusal waits here for the parser's next event: the parser does
    // not unwind cleanly from inside a DOCTYPE.
    std::optional<ParseStop> TakeRefusal();
    // Cheap enough to ask at every element.
    bool HasRefusal() const { return refusal_.has_value(); }

private:
    Mode mode_;
    std::optional<ParseStop> refusal_;
};

}  // namespace ostrel::xerces
