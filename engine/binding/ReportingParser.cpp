/*
 * Turns the events of a Xerces SAX2 reader into calls on an ErrorSink and a content handler, and
 * ends the parse with a ParseStop when a bound is passed or the resolver has refused a resource.
 * Attach sets the sink, handler and bounds for the next parse, and the reset events clear what the
 * last document left behind. Entity declarations fill entitySizes_, which later references look up
 * to add to expandedTotal_; start and end tags keep depth_ and the prefix records in step. Stops
 * go through ReportingStops, so the sink hears of them while the parser still stands at the place.
 * Error reports take their own path through error, which adds what the schema allows where that is
 * known.
 */
#include "ReportingParser.h"

#include <algorithm>

#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax2/ContentHandler.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaValidator.hpp>

#include "com/WideText.h"
#include "ErrorCodes.h"
#include "ParseStop.h"

namespace ostrel::binding {
namespace {

using xercesc::XMLString;
using xercesc::XMLUni;

// The domain picks the code range, because the same number means different things in different
// domains. A null domain is read as an empty one and lands in the last range, where only the low
// 12 bits are kept: 0x1234 becomes base + 0x234.
HRESULT CodeOf(unsigned errCode, const XMLCh* domain) {
    const std::u16string_view name = domain ? domain : u"";
    if (name == XMLUni::fgXMLErrDomain) return codes::kWellFormednessBase + static_cast<HRESULT>(errCode);
    if (name == XMLUni::fgValidityDomain) return codes::kValidityBase + static_cast<HRESULT>(errCode);
    return codes::kParserExceptionBase + static_cast<HRESULT>(errCode & 0xFFF);
}

// Any kind other than a warning or an error counts as fatal, so an unexpected value is never
// played down.
Severity SeverityOf(xercesc::XMLErrorReporter::ErrTypes type) {
    switch (type) {
        case xercesc::XMLErrorReporter::ErrType_Warning:
            return Severity::Warning;
        case xercesc::XMLErrorReporter::ErrType_Error:
            return Severity::Error;
        default:
            return Severity::Fatal;
    }
}

// Undeclared is a validity error when the document has an external DTD,
// else a well-formedness one.
bool IsUndeclaredEntity(unsigned errCode, const XMLCh* domain) {
    // Code and domain are tested in pairs, since either number alone could belong to another
    // message of the other domain.
    const std::u16string_view name = domain ? domain : u"";
    return (errCode == xercesc::XMLErrs::EntityNotFound && name == XMLUni::fgXMLErrDomain) ||
           (errCode == xercesc::XMLValid::VC_EntityNotFound && name == XMLUni::fgValidityDomain);
}

// The entity would have come from the DTD: say so, and how to have it read.
std::u16string ExplainUndeclaredEntity(std::u16string_view text, const std::string& dtd) {
    return std::u16string(text) +
           ToWide(" (the document's DTD '" + dtd +
                  "' was not read: only a DTD that an XML catalog maps to a local file is read)");
}

}  // namespace

// Tells the sink of a stop raised inside `body` before it unwinds the parser.
template <class Body>
void ReportingParser::ReportingStops(Body&& body) {
    // Only a ParseStop is told to the sink; other exceptions pass through untouched. The sink gets
    // the stop by non-const reference and the bare throw passes on that same object, so whatever
    // the sink changes in it reaches the caller.
    try {
        body();
    } catch (ParseStop& stop) {
        sink_->Stop(stop);
        throw;
    }
}

// The base class asks resolver_, which the constructor installed, and a stop raised there reaches
// the sink before the scanner unwinds.
xercesc::InputSource* ReportingParser::resolveEntity(xercesc::XMLResourceIdentifier* resource) {
    xercesc::InputSource* source = nullptr;
    ReportingStops([&] { source = SAX2XMLReaderImpl::resolveEntity(resource); });
    return source;
}

// The limit is named, not the depth reached: the stop comes at the first element beyond it, so the
// true depth of the document is unknown.
void ReportingParser::StopTooDeep() {
    ReportingStops([this] {
        Refuse(codes::kTooDeep, "The document nests elements more than " + std::to_string(bounds_.depth) +
                                    " levels deep; the limit is " + std::to_string(bounds_.depth) +
                                    " levels" + OptionNote("--max-depth"));
    });
}

// A refusal that the resolver holds is taken out of it and raised from here, at the next element
// event or at the end of the document. Taking it leaves nothing to raise a second time.
void ReportingParser::StopForRefusal() {
    if (auto refusal = resolver_.TakeRefusal()) ReportingStops([&] { throw std::move(*refusal); });
}

// The parser sends no end event for an empty element, so this method sends both halves for it. The
// order is the one SAX2 asks for: prefix mappings start before the element does and end after it.
void ReportingParser::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                   const XMLCh* const elemPrefix,
                                   const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                                   const bool isEmpty, const bool) {
    StopIfRefused();
    // Counted before the look at the content handler, so the bound holds for a parse without one
    // too. An empty element does not raise depth_, as no end event would come to lower it again.
    if (!isEmpty && ++depth_ > bounds_.depth) StopTooDeep();
    xercesc::ContentHandler* content = getContentHandler();
    if (!content) return;
    const XMLCh* localName = elemDecl.getElementName()->getLocalPart();
    const XMLCh* qualifiedName = QualifiedName(elemDecl, elemPrefix);
    // An empty element counts as open at the next depth for its namespace
    // declarations, which end with it.
    const std::size_t elementDepth = isEmpty ? depth_ + 1 : depth_;
    // The count test spares tags without attributes the out-of-line call. The result tells
    // attributes_ whether there are namespace declarations among the attributes.
    const bool declares = attrCount > 0 && StartPrefixMappings(*content, attrList, attrCount, elementDepth);
    // One attributes_ object serves every start tag and is set anew here, so a handler that needs
    // attributes later has to copy them during its call.
    attributes_.Show(attrList, attrCount, declares);
    content->startElement(UriText(urlId), localName, qualifiedName, attributes_);
    if (!isEmpty) return;
    content->endElement(UriText(urlId), localName, qualifiedName);
    // This is why an empty element gets a depth of its own. Take a root at depth 1 that declares a
    // prefix, with an empty child that declares none: at depth 2 the child matches no record,
    // while at depth 1 it would match the root's and end the root's prefixes too early.
    EndPrefixMappings(*content, elementDepth);
}

void ReportingParser::endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool,
                                 const XMLCh* const elemPrefix) {
    StopIfRefused();
    if (xercesc::ContentHandler* content = getContentHandler()) {
        content->endElement(UriText(urlId), elemDecl.getElementName()->getLocalPart(),
                            QualifiedName(elemDecl, elemPrefix));
        // Has to run before depth_ is lowered, since the records are found by the depth at which
        // the element was opened.
        EndPrefixMappings(*content, depth_);
    }
    // depth_ is unsigned: going below zero would wrap to a huge value and trip the depth bound at
    // the next start tag.
    if (depth_ > 0) --depth_;
}

// depth_ is zero before the root's start tag and after its end tag, which is how text outside the
// root is dropped.
void ReportingParser::docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool) {
    if (depth_ == 0) return;
    if (xercesc::ContentHandler* content = getContentHandler()) content->characters(chars, length);
}

void ReportingParser::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool) {
    if (depth_ == 0) return;
    if (xercesc::ContentHandler* content = getContentHandler()) content->ignorableWhitespace(chars, length);
}

// A parse that was stopped inside an element leaves its prefix records behind; kept, they could
// match elements of the next document by depth. The remembered namespace text goes too, as an id
// may stand for another namespace there.
void ReportingParser::resetDocument() {
    SAX2XMLReaderImpl::resetDocument();
    depth_ = 0;
    prefixes_.clear();
    declaring_.clear();
    lastUri_ = nullptr;
}

// The namespace text of an id stays the same for a whole document, and
// elements mostly share one namespace.
const XMLCh* ReportingParser::UriText(unsigned int uriId) {
    // The null test is needed because lastUriId_ starts at 0: without it, a first look-up of id 0
    // would seem to be remembered already and give null.
    if (!lastUri_ || uriId != lastUriId_) {
        lastUriId_ = uriId;
        lastUri_ = getURIText(uriId);
    }
    return lastUri_;
}

// The name as the document writes it: with the prefix it used, which need
// not be the one of the element's declaration.
const XMLCh* ReportingParser::PrefixedName(const xercesc::XMLElementDecl& elemDecl, const XMLCh* prefix) {
    // When the prefixes agree, the declaration's own raw name is returned and nothing is built.
    // Otherwise an element declared as a:item but written b:item gets "b:item" in qualifiedName_,
    // and the pointer holds only until the next name is built there.
    const xercesc::QName& name = *elemDecl.getElementName();
    if (XMLString::equals(prefix, name.getPrefix())) return name.getRawName();
    qualifiedName_ = prefix;
    qualifiedName_ += u':';
    qualifiedName_ += name.getLocalPart();
    return qualifiedName_.c_str();
}

// Tells the content handler of the namespaces a start tag declares, in
// the order written; gives whether there were any.
bool ReportingParser::StartPrefixMappings(xercesc::ContentHandler& content,
                                          const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount,
                                          std::size_t elementDepth) {
    // For example, a start tag at depth 3 with xmlns="u", x="1" and xmlns:p="v" adds "" and "p" to
    // prefixes_ and the one record (3, 2) to declaring_.
    std::size_t declared = 0;
    for (XMLSize_t i = 0; i < attrCount; ++i) {
        const xercesc::XMLAttr& attribute = *attrList.elementAt(i);
        if (!IsNamespaceDeclaration(attribute)) continue;
        const bool isDefault = XMLString::equals(attribute.getQName(), XMLUni::fgXMLNSString);
        // The default declaration is named xmlns itself, so its name is no prefix; handlers expect
        // the empty string for it.
        const XMLCh* prefix = isDefault ? XMLUni::fgZeroLenString : attribute.getName();
        content.startPrefixMapping(prefix, attribute.getValue());
        prefixes_.emplace_back(prefix);
        ++declared;
    }
    // No record is made for an element without declarations. EndPrefixMappings relies on this: a
    // record at an element's depth means that this element has prefixes to end.
    if (declared == 0) return false;
    declaring_.emplace_back(elementDepth, declared);
    return true;
}

// At the end of an element that declared namespaces: they end, the last
// declared first.
void ReportingParser::EndDeclaredPrefixes(xercesc::ContentHandler& content) {
    // declaring_ must not be empty here; EndPrefixMappings checks that, and the depth, before it
    // calls.
    for (std::size_t count = declaring_.back().second; count > 0; --count) {
        // The handler is given a pointer into the last entry, so the entry may go only after the
        // call.
        content.endPrefixMapping(prefixes_.back().c_str());
        prefixes_.pop_back();
    }
    declaring_.pop_back();
}

void ReportingParser::endDocument() {
    // Last chance to raise a refusal that came after the last element event. The base class has
    // not yet told the content handler of the end, so a refused document never looks complete to
    // it.
    StopIfRefused();
    SAX2XMLReaderImpl::endDocument();
}

// memory_ lives in the first base class, so it exists before the reader that is given its address
// and outlasts it on destruction. A change in the order of the bases would break that.
ReportingParser::ReportingParser(xercesc::XMLGrammarPool* pool, ErrorSink& sink, const Settings& settings)
    : SAX2XMLReaderImpl(&memory_, pool),
      sink_(&sink),
      resolver_(settings.mode, settings.catalogs, settings.fetching),
      namesOptions_(settings.boundsMovable) {
    const bool schemaMode = settings.mode == ResourceResolver::Mode::Schema;
    // Schema mode validates whatever the settings say.
    const bool validate = settings.validate || schemaMode;
    setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    setFeature(XMLUni::fgXercesSchema, validate);
    setFeature(XMLUni::fgSAX2CoreValidation, validate);
    // With dynamic validation on, a document that names no grammar would go unvalidated; here the
    // setting alone decides.
    setFeature(XMLUni::fgXercesDynamic, false);
    setFeature(XMLUni::fgXercesSchemaFullChecking, true);
    setFeature(XMLUni::fgXercesIdentityConstraintChecking, true);
    // Lets several imports of one namespace each add their document, where otherwise only the
    // first would count.
    setFeature(XMLUni::fgXercesHandleMultipleImports, true);
    // Grammars are taken from the pool given to the constructor, and the next line keeps a parse
    // from adding its own to it, so one document cannot change what the next is validated against.
    setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    setFeature(XMLUni::fgXercesCacheGrammarFromParse, false);
    // The chosen schema is the only source: hints in the document are not followed.
    setFeature(XMLUni::fgXercesLoadSchema, false);
    setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    setFeature(XMLUni::fgXercesSkipDTDValidation, true);
    // When resolver_ gives no source, the parser must not go and open the system id by itself.
    setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    setXMLEntityResolver(&resolver_);
    setErrorHandler(&unusedHandler_);
    setDeclarationHandler(&ignoredDeclarations_);
#if OSTREL_OWN_PARSER
    setForwardReferenceListener(&forwardReferences_);
#endif
}

// The forward reference relay holds a reference to the sink_ pointer, not to a sink, so it follows
// the change made here without being told.
void ReportingParser::Attach(ErrorSink& sink, xercesc::ContentHandler* content, const ParseBounds& bounds) {
    sink_ = &sink;
    bounds_ = bounds;
    setContentHandler(content);
    resolver_.Reset();
    entitySizes_.clear();
    expandedTotal_ = 0;
    entityDepth_ = 0;
    depth_ = 0;
}

// The text may grow twice, first by the note on the unread DTD and then by what is allowed. As
// text is only a view, the strings explained and told are declared outside the blocks that fill
// them and live until the sink has been called.
void ReportingParser::error(const unsigned int errCode, const XMLCh* const msgDomain,
                            const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
                            const XMLCh* const systemId, const XMLCh* const, const XMLFileLoc lineNum,
                            const XMLFileLoc colNum) {
    std::u16string_view text = errorText ? std::u16string_view(errorText) : std::u16string_view();
    std::u16string explained;
    if (IsUndeclaredEntity(errCode, msgDomain) && !resolver_.UnreadDtd().empty()) {
        explained = ExplainUndeclaredEntity(text, resolver_.UnreadDtd());
        text = explained;
    }
    std::u16string told;
    if (const std::u16string more = WhatIsAllowed(errCode, msgDomain); !more.empty()) {
        told = std::u16string(text) + u"; " + more;
        text = told;
    }
    const std::u16string_view system = systemId ? std::u16string_view(systemId) : std::u16string_view();
    // Forward references are numbered from 1, so 0 can mean "none". The return keeps such a report
    // from reaching the sink a second time through Report.
    if (const std::uint64_t reference = DanglingReference(errCode, msgDomain)) {
        sink_->ReportDangling(reference, SeverityOf(errType), CodeOf(errCode, msgDomain), text, system, lineNum,
                              colNum);
        return;
    }
    ContentFacts facts;
    // The facts are gathered only for the reports that need them, since this walks over the
    // children. They live on the stack, so the sink may use the pointer only during the call.
    const bool aboutChildren = AboutChildren(errCode, msgDomain);
    if (aboutChildren) facts = FactsOfChildren();
    sink_->Report(SeverityOf(errType), CodeOf(errCode, msgDomain), text, system, lineNum, colNum,
                  aboutChildren ? &facts : nullptr);
}

std::uint64_t ReportingParser::DanglingReference(unsigned errCode, const XMLCh* domain) const {
#if OSTREL_OWN_PARSER
    if (errCode != xercesc::XMLValid::IDNotDeclared || !domain ||
        std::u16string_view(domain) != XMLUni::fgValidityDomain)
        return 0;
    // The parser may have no reference to name even for this code; the report then goes the
    // ordinary way.
    const xercesc::XMLRefInfo* reference = getDanglingReference();
    return reference ? reference->getForwardReference() : 0;
#else
    (void)errCode;
    (void)domain;
    return 0;
#endif
}

#if OSTREL_OWN_PARSER
void ReportingParser::ForwardReferenceRelay::forwardReference(const xercesc::XMLRefInfo& reference) {
    sink_->ForwardReference(reference.getForwardReference(), reference.getRefName());
}

void ReportingParser::ForwardReferenceRelay::forwardReferenceDeclared(const xercesc::XMLRefInfo& reference) {
    sink_->ForwardReferenceDeclared(reference.getForwardReference());
}
#endif

// Only the parser built from our source tells which child its content
// model rejected and what it would have taken, or which text it allows
// none of; with the system's library these reports carry no facts of
// their own.
bool ReportingParser::AboutChildren(unsigned errCode, const XMLCh* domain) const {
#if OSTREL_OWN_PARSER
    // A report on text counts only while the parser still holds the rejected text, as
    // FactsOfChildren has nothing to show without it.
    XMLSize_t textLength = 0;
    if (errCode == xercesc::XMLValid::NoCharDataInCM && domain &&
        std::u16string_view(domain) == XMLUni::fgValidityDomain && getRejectedText(textLength))
        return true;
    // The children must be at hand as well, because FactsOfChildren indexes into them without a
    // check of its own.
    return (errCode == xercesc::XMLValid::ElementNotValidForContent ||
            errCode == xercesc::XMLValid::NotEnoughElemsForCM ||
            errCode == xercesc::XMLValid::EmptyNotValidForContent) &&
           domain && std::u16string_view(domain) == XMLUni::fgValidityDomain && getCheckedChildren();
#else
    (void)errCode;
    (void)domain;
    return false;
#endif
}

#if OSTREL_OWN_PARSER
namespace {

ExpectedChild::Kind KindOf(xercesc::ContentSpecNode::NodeTypes type) {
    // The low four bits hold the basic kind, and the lax and skip forms of a wildcard differ only
    // above them: Any_Lax is 22, and 22 & 0x0f is 6, which is Any.
    switch (type & 0x0f) {
        case xercesc::ContentSpecNode::Any:
            return ExpectedChild::Kind::AnyElement;
        case xercesc::ContentSpecNode::Any_NS:
            return ExpectedChild::Kind::AnyOfNamespace;
        case xercesc::ContentSpecNode::Any_Other:
            return ExpectedChild::Kind::AnyNotOfNamespace;
        default:
            return ExpectedChild::Kind::Element;
    }
}

// A view must not be built from a null pointer, so null becomes an empty view.
std::u16string_view ViewOf(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace
#endif

#if OSTREL_OWN_PARSER
namespace {

std::u16string Quoted(const XMLCh* text) { return u"'" + std::u16string(ViewOf(text)) + u"'"; }

// "allowed values: 'a', 'b'", from the enumeration of the type that
// refused a value; empty for a type without one.
std::u16string AllowedValues(const xercesc::DatatypeValidator* type) {
    const xercesc::RefArrayVectorOf<XMLCh>* values = type ? type->getEnumString() : nullptr;
    if (!values || values->size() == 0) return {};
    std::vector<std::u16string> quoted;
    // ListedNames gets no more than the limit, so the rest is counted here. With a limit of 10, a
    // type with 12 values ends in ", and 2 more".
    const XMLSize_t listed = std::min<XMLSize_t>(values->size(), kMaxNamesListed);
    for (XMLSize_t i = 0; i < listed; ++i) quoted.push_back(Quoted(values->elementAt(i)));
    std::u16string text = u"allowed values: " + ListedNames(quoted);
    if (values->size() > listed) {
        const std::string more = ", and " + std::to_string(values->size() - listed) + " more";
        // The text is plain ASCII, so widening it character by character is enough.
        text.append(more.begin(), more.end());
    }
    return text;
}

// "declared attributes: a, b", of the type of the element being started.
std::u16string DeclaredAttributes(const xercesc::ComplexTypeInfo* type) {
    // An element without a declaration, or of a simple type, has no list.
    if (!type) return {};
    if (!type->hasAttDefs()) return u"it declares no attributes";
    xercesc::XMLAttDefList& list = const_cast<xercesc::ComplexTypeInfo*>(type)->getAttDefList();
    std::vector<std::u16string> names;
    for (XMLSize_t i = 0; i < list.getAttDefCount(); ++i)
        names.push_back(std::u16string(ViewOf(list.getAttDef(i).getFullName())));
    return names.empty() ? u"it declares no attributes" : u"declared attributes: " + ListedNames(names);
}

}  // namespace
#endif

// What a value's type or an element's type allows, for a report that a
// value or an attribute is not allowed; empty for any other report.
std::u16string ReportingParser::WhatIsAllowed(unsigned errCode, const XMLCh* domain) {
#if OSTREL_OWN_PARSER
    xercesc::XMLValidator* validator = getValidator();
    // handlesSchema must be asked before the cast below: a DTD validator is no SchemaValidator,
    // and the cast itself checks nothing.
    if (!domain || !validator || !validator->handlesSchema()) return {};
    auto* schemaValidator = static_cast<xercesc::SchemaValidator*>(validator);
    // A value's error comes with the code of the type's own refusal.
    if (std::u16string_view(domain) == XMLUni::fgExceptDomain &&
        errCode == xercesc::XMLExcepts::VALUE_NotIn_Enumeration)
        return AllowedValues(schemaValidator->getRejectingDatatype());
    if (std::u16string_view(domain) == XMLUni::fgValidityDomain &&
        errCode == xercesc::XMLValid::AttNotDefinedForElement)
        return DeclaredAttributes(schemaValidator->getCurrentTypeInfo());
#else
    (void)errCode;
    (void)domain;
#endif
    return {};
}

// The rejected child, counted among its same-named siblings only here,
// once per rejection: nothing is kept per child for it.
ContentFacts ReportingParser::FactsOfChildren() const {
    // Fills one of three shapes: rejected text alone, a rejected child with what was expected in
    // its place, or, when children are missing, only what was expected.
    ContentFacts facts;
#if OSTREL_OWN_PARSER
    XMLSize_t textLength = 0;
    // Text has no place among the children, so none of the fields below apply to it.
    if (const XMLCh* text = getRejectedText(textLength)) {
        facts.rejectedText = std::u16string_view(text, textLength);
        return facts;
    }
    xercesc::QName** const children = getCheckedChildren();
    const XMLSize_t index = getRejectedChildIndex();
    if (index != xercesc::XMLScanner::fgNoRejectedChild) {
        const xercesc::QName& child = *children[index];
        facts.rejectedChild = index;
        facts.rejectedUri = ViewOf(getURIText(child.getURI()));
        facts.rejectedLocalName = ViewOf(child.getLocalPart());
        facts.rejectedRawName = ViewOf(child.getRawName());
        facts.rejectedPosition = 0;
        // The position counts from 1 and includes the child itself: for children a, b, a, a with
        // index 3 it is 3. Names are compared by namespace id and local part, so siblings written
        // with different prefixes count as the same.
        for (XMLSize_t i = 0; i <= index; ++i)
            if (children[i]->getURI() == child.getURI() &&
                xercesc::XMLString::equals(children[i]->getLocalPart(), child.getLocalPart()))
                ++facts.rejectedPosition;
    }
    // The two lists run in parallel: the type at an index says how to read the name at that index.
    xercesc::ValueVectorOf<xercesc::QName*> names(8, xercesc::XMLPlatformUtils::fgMemoryManager);
    xercesc::ValueVectorOf<xercesc::ContentSpecNode::NodeTypes> types(8, xercesc::XMLPlatformUtils::fgMemoryManager);
    facts.expectedKnown = getExpectedChildren(names, types, facts.mayEnd);
    for (XMLSize_t i = 0; facts.expectedKnown && i < names.size(); ++i) {
        const xercesc::QName& name = *names.elementAt(i);
        const ExpectedChild::Kind kind = KindOf(types.elementAt(i));
        // A wildcard has no local name to show, so its entry carries the namespace and an empty
        // name.
        facts.expected.push_back({kind, ViewOf(getURIText(name.getURI())),
                                  kind == ExpectedChild::Kind::Element ? ViewOf(name.getLocalPart()) : u""});
    }
#endif
    return facts;
}

std::string ReportingParser::OptionNote(std::string_view option) const {
    return namesOptions_ ? " (" + std::string(option) + ")" : std::string();
}

// Each internal entity's full expansion is known when it is declared, so an
// entity that would expand beyond the bound is refused before any use.
void ReportingParser::entityDecl(const xercesc::DTDEntityDecl& decl, const bool isPEDecl, const bool isIgnored) {
    SAX2XMLReaderImpl::entityDecl(decl, isPEDecl, isIgnored);
    // Only internal general entities get a size. Parameter entities are left out, and so are
    // ignored declarations and entities without a value.
    if (isPEDecl || isIgnored || decl.isExternal() || !decl.getValue()) return;
    const std::uint64_t size = ExpandedSize(std::u16string_view(decl.getValue(), decl.getValueLen()));
    ReportingStops([&] {
        if (size > bounds_.expansion)
            Refuse(codes::kEntityTooLarge, "The entity '" + ToNarrow(decl.getName()) + "' would expand to more than " +
                                               std::to_string(bounds_.expansion) + " characters; the limit is " +
                                               std::to_string(bounds_.expansion) + " characters" + OptionNote("--max-expansion"));
    });
    // Stored only after the check, so an entity beyond the bound never gets an entry. emplace
    // leaves an existing entry as it is, in line with the XML rule that the first declaration of
    // an entity counts.
    entitySizes_.emplace(decl.getName(), size);
}

// A reference counts at least one, so that references to empty entities,
// nested, cannot multiply the parser's work without bound.
std::uint64_t ReportingParser::ExpandedSize(std::u16string_view value) const {
    // Adds up plain text and the stored sizes of the entities named in it. With a stored as 4, the
    // value "&a;&a;-" gives 4 + 4 + 1 = 9.
    std::uint64_t size = 0;
    std::size_t pos = 0;
    while (pos < value.size()) {
        const std::size_t amp = value.find(u'&', pos);
        if (amp == std::u16string_view::npos) return size + (value.size() - pos);
        size += amp - pos;
        const std::size_t semicolon = value.find(u';', amp);
        if (semicolon == std::u16string_view::npos) return size + (value.size() - amp);
        const auto found = entitySizes_.find(std::u16string(value.substr(amp + 1, semicolon - amp - 1)));
        // A name without an entry counts as the text written, both delimiters included: "&lt;"
        // adds 3 - 0 + 1 = 4.
        size += found != entitySizes_.end() ? std::max<std::uint64_t>(found->second, 1) : semicolon - amp + 1;
        // Past the bound the exact size no longer matters, and leaving early keeps the sum from
        // growing on.
        if (size > bounds_.expansion) return size;
        pos = semicolon + 1;
    }
    return size;
}

// An outermost reference adds its whole expansion, nested ones included.
void ReportingParser::CountExpansion(const xercesc::XMLEntityDecl& decl) {
    // The total runs over the whole document. With a bound of 100, an entity of size 40 may be
    // used twice, for 80; the third use makes 120 and stops the parse. An entity without an entry
    // adds one.
    const auto found = entitySizes_.find(decl.getName());
    expandedTotal_ += std::max<std::uint64_t>(found != entitySizes_.end() ? found->second : 0, 1);
    ReportingStops([&] {
        if (expandedTotal_ > bounds_.expansion)
            Refuse(codes::kExpansionLimit, "Entity references in this document expand to more than " +
                                               std::to_string(bounds_.expansion) + " characters; the limit is " +
                                               std::to_string(bounds_.expansion) + " characters" + OptionNote("--max-expansion"));
    });
}

void ReportingParser::startEntityReference(const xercesc::XMLEntityDecl& decl) {
    SAX2XMLReaderImpl::startEntityReference(decl);
    // The depth rises for nested references too, though they are not counted, so that each end
    // event has a start to match.
    if (entityDepth_++ == 0) CountExpansion(decl);
}

#if OSTREL_OWN_PARSER
// References in attribute values have no end event; those written in the
// document's own text are the outermost ones (an attribute read from an
// entity in content was counted with that entity).
void ReportingParser::attValueEntityReference(const xercesc::XMLEntityDecl& decl, const bool fromDocument) {
    if (fromDocument && entityDepth_ == 0) CountExpansion(decl);
}
#endif

void ReportingParser::endEntityReference(const xercesc::XMLEntityDecl& decl) {
    SAX2XMLReaderImpl::endEntityReference(decl);
    // Below zero, the test for depth 0 in startEntityReference would miss an outermost reference
    // and leave it uncounted.
    if (entityDepth_ > 0) --entityDepth_;
}

void ReportingParser::doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId,
                                  const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset) {
    SAX2XMLReaderImpl::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
    // Tells the resolver which ids belong to the DTD before the parser asks for it; endExtSubset
    // ends that state. A missing public id is passed as an empty string.
    if (hasExtSubset && systemId) resolver_.ExpectDtd(publicId ? publicId : u"", systemId);
}

void ReportingParser::endExtSubset() {
    SAX2XMLReaderImpl::endExtSubset();
    resolver_.EndOfDtd();
}

void ReportingParser::resetDocType() {
    SAX2XMLReaderImpl::resetDocType();
    // Sizes from the document before must go: emplace would keep the old size for an entity of the
    // same name.
    entitySizes_.clear();
    expandedTotal_ = 0;
    entityDepth_ = 0;
    depth_ = 0;
}

}  // namespace ostrel::binding
