/*
 * Presents a tag's attributes through the SAX2 interface, either straight from the parser's list
 * or, when the tag declares namespaces, through a filtered list of pointers into it. Show must be
 * called for each tag before the getters are used. The getters by index go through At, which hides
 * the choice of list; those by name first find an index with getIndex and then use the getter by
 * index.
 */
#include "AttributeList.h"

#include <xercesc/framework/XMLAttDef.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace ostrel::binding {

using xercesc::XMLString;
using xercesc::XMLUni;

// The qualified name catches the default declaration xmlns="..."; the prefix catches
// xmlns:p="...".
bool IsNamespaceDeclaration(const xercesc::XMLAttr& attribute) {
    return XMLString::equals(attribute.getQName(), XMLUni::fgXMLNSString) ||
           XMLString::equals(attribute.getPrefix(), XMLUni::fgXMLNSString);
}

// The kept pointers are borrowed from the parser's list, so they hold only as long as its
// attributes do. Clearing first drops those of the previous tag.
void AttributeList::KeepAllButDeclarations() {
    kept_.clear();
    for (XMLSize_t i = 0; i < count_; ++i)
        if (const xercesc::XMLAttr* attribute = all_->elementAt(i); !IsNamespaceDeclaration(*attribute))
            kept_.push_back(attribute);
}

// Translates a visible index to an attribute. With xmlns:p, a and b in the tag, kept_ is {a, b}:
// index 0 gives a and index 2 gives null. Before the first Show the length is 0, so all_ is not
// dereferenced while null.
const xercesc::XMLAttr* AttributeList::At(XMLSize_t index) const {
    if (index >= getLength()) return nullptr;
    return filtered_ ? kept_[index] : all_->elementAt(index);
}

XMLSize_t AttributeList::getLength() const { return filtered_ ? kept_.size() : count_; }

const XMLCh* AttributeList::getURI(const XMLSize_t index) const {
    const xercesc::XMLAttr* attribute = At(index);
    return attribute ? reader_->getURIText(attribute->getURIId()) : nullptr;
}

const XMLCh* AttributeList::getLocalName(const XMLSize_t index) const {
    const xercesc::XMLAttr* attribute = At(index);
    return attribute ? attribute->getName() : nullptr;
}

const XMLCh* AttributeList::getQName(const XMLSize_t index) const {
    const xercesc::XMLAttr* attribute = At(index);
    return attribute ? attribute->getQName() : nullptr;
}

const XMLCh* AttributeList::getType(const XMLSize_t index) const {
    const xercesc::XMLAttr* attribute = At(index);
    return attribute ? xercesc::XMLAttDef::getAttTypeString(attribute->getType()) : nullptr;
}

const XMLCh* AttributeList::getValue(const XMLSize_t index) const {
    const xercesc::XMLAttr* attribute = At(index);
    return attribute ? attribute->getValue() : nullptr;
}

// Leaves `index` untouched when nothing matches. At(i) needs no null check here because i stays
// below getLength().
bool AttributeList::getIndex(const XMLCh* const uri, const XMLCh* const localPart, XMLSize_t& index) const {
    for (XMLSize_t i = 0; i < getLength(); ++i) {
        const xercesc::XMLAttr* attribute = At(i);
        // The local name is compared first, so the namespace text is looked up only for attributes
        // whose name matches. XMLString::equals treats null and empty as equal, so either one as
        // `uri` finds an attribute in no namespace.
        if (XMLString::equals(attribute->getName(), localPart) &&
            XMLString::equals(reader_->getURIText(attribute->getURIId()), uri)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Here -1 means not found, as 0 is a valid index.
int AttributeList::getIndex(const XMLCh* const uri, const XMLCh* const localPart) const {
    XMLSize_t index = 0;
    return getIndex(uri, localPart, index) ? static_cast<int>(index) : -1;
}

bool AttributeList::getIndex(const XMLCh* const qName, XMLSize_t& index) const {
    for (XMLSize_t i = 0; i < getLength(); ++i) {
        if (XMLString::equals(At(i)->getQName(), qName)) {
            index = i;
            return true;
        }
    }
    return false;
}

int AttributeList::getIndex(const XMLCh* const qName) const {
    XMLSize_t index = 0;
    return getIndex(qName, index) ? static_cast<int>(index) : -1;
}

// Null means that no visible attribute has this name; a namespace declaration counts as absent.
const XMLCh* AttributeList::getType(const XMLCh* const uri, const XMLCh* const localPart) const {
    XMLSize_t index = 0;
    return getIndex(uri, localPart, index) ? getType(index) : nullptr;
}

const XMLCh* AttributeList::getType(const XMLCh* const qName) const {
    XMLSize_t index = 0;
    return getIndex(qName, index) ? getType(index) : nullptr;
}

const XMLCh* AttributeList::getValue(const XMLCh* const uri, const XMLCh* const localPart) const {
    XMLSize_t index = 0;
    return getIndex(uri, localPart, index) ? getValue(index) : nullptr;
}

const XMLCh* AttributeList::getValue(const XMLCh* const qName) const {
    XMLSize_t index = 0;
    return getIndex(qName, index) ? getValue(index) : nullptr;
}

}  // namespace ostrel::binding
