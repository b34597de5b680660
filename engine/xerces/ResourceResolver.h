// Decides what the parser may read besides the document or schema it was
// given. Nothing is fetched over a network; an instance document's external
// DTD and external entities are answered with empty input, so their content
// is never read; schema documents are served from local files only.
#pragma once

#include <xercesc/util/XMLEntityResolver.hpp>

namespace ostrel::xerces {

class ResourceResolver final : public xercesc::XMLEntityResolver {
public:
    enum class Mode { Instance, Schema };
    explicit ResourceResolver(Mode mode) : mode_(mode) {}

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;

private:
    Mode mode_;
};

}  // namespace ostrel::xerces
