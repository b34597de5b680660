// A start tag's attributes as SAX2 shows them to a content handler: the
// parser's own attribute list, without the namespace declarations among
// them. Nothing is copied unless the tag declares a namespace.
#pragma once

#include <vector>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/RefVectorOf.hpp>

namespace ostrel::binding {

// Whether an attribute declares a namespace (xmlns or xmlns:p).
bool IsNamespaceDeclaration(const xercesc::XMLAttr& attribute);

class AttributeList final : public xercesc::Attributes {
public:
    // `reader` tells the namespace text of an attribute's namespace id.
    explicit AttributeList(const xercesc::SAX2XMLReader& reader) : reader_(&reader) {}

    // Shows the first `count` attributes of `all`; `declarations` tells
    // whether any of them declares a namespace (those are left out).
    void Show(const xercesc::RefVectorOf<xercesc::XMLAttr>& all, XMLSize_t count, bool declarations) {
        all_ = &all;
        count_ = count;
        filtered_ = declarations;
        if (declarations) KeepAllButDeclarations();
    }

    XMLSize_t getLength() const override;
    const XMLCh* getURI(const XMLSize_t index) const override;
    const XMLCh* getLocalName(const XMLSize_t index) const override;
    const XMLCh* getQName(const XMLSize_t index) const override;
    const XMLCh* getType(const XMLSize_t index) const override;
    const XMLCh* getValue(const XMLSize_t index) const override;
    bool getIndex(const XMLCh* const uri, const XMLCh* const localPart, XMLSize_t& index) const override;
    int getIndex(const XMLCh* const uri, const XMLCh* const localPart) const override;
    bool getIndex(const XMLCh* const qName, XMLSize_t& index) const override;
    int getIndex(const XMLCh* const qName) const override;
    const XMLCh* getType(const XMLCh* const uri, const XMLCh* const localPart) const override;
    const XMLCh* getType(const XMLCh* const qName) const override;
    const XMLCh* getValue(const XMLCh* const uri, const XMLCh* const localPart) const override;
    const XMLCh* getValue(const XMLCh* const qName) const override;

private:
    const xercesc::XMLAttr* At(XMLSize_t index) const;
    void KeepAllButDeclarations();

    const xercesc::SAX2XMLReader* reader_;
    const xercesc::RefVectorOf<xercesc::XMLAttr>* all_ = nullptr;
    XMLSize_t count_ = 0;
    bool filtered_ = false;
    std::vector<const xercesc::XMLAttr*> kept_;  // when filtered_
};

}  // namespace ostrel::binding
