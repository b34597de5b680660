// The parser itself: a SAX2 reader that hands every report, with its code,
// to an ErrorSink, and that bounds what entity references may expand to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLRefInfo.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax2/DeclHandler.hpp>

#include "com/ComTypes.h"
#include "AttributeList.h"
#include "ExpectedContent.h"
#include "ParseBounds.h"
#include "ParseStop.h"
#include "PooledMemory.h"
#include "ResourceResolver.h"

namespace ostrel::binding {

enum class Severity { Warning, Error, Fatal };

struct ErrorSink {
    // `content`: for a report about the children of the element being
    // ended (one its content model rejected, or too few), which child and
    // what the model would have taken there; null for any other report.
    virtual void Report(Severity severity, HRESULT code, std::u16string_view message, std::u16string_view systemId,
                        std::uint64_t line, std::uint64_t column, const ContentFacts* content) = 0;
    // A failure that ends the parse from inside it (a refused resource, an
    // entity limit), told while the parser still knows where it is.
    virtual void Stop(ParseStop& stop) = 0;
    // A forward reference: `value` referenced as an ID before any element
    // declared it, numbered in the order of such references from 1; told
    // while the parser stands where it read the reference, before the
    // element event it belongs to. Only the parser built from our source
    // tells them.
    virtual void ForwardReference(std::uint64_t /*number*/, std::u16string_view /*value*/) {}
    // The ID of the forward reference `number` has been declared.
    virtual void ForwardReferenceDeclared(std::uint64_t /*number*/) {}
    // The report, at the end of the document, that the value of the
    // forward reference `number` was never declared as an ID.
    virtual void ReportDangling(std::uint64_t /*number*/, Severity severity, HRESULT code, std::u16string_view message,
                                std::u16string_view systemId, std::uint64_t line, std::uint64_t column) {
        Report(severity, code, message, systemId, line, column, nullptr);
    }

protected:
    ~ErrorSink() = default;
};

class ReportingParser final : private PooledMemoryHolder, public xercesc::SAX2XMLReaderImpl {
public:
    struct Settings {
        bool validate = false;
        ResourceResolver::Mode mode = ResourceResolver::Mode::Instance;
        const CatalogSet* catalogs = nullptr;  // outlives the parser
        const FetchSetup* fetching = nullptr;  // outlives the parser; null: nothing is fetched
        // Whether a stop by a bound names the option that moves it: a
        // document's bounds are the user's, a schema document's stay.
        bool boundsMovable = true;
    };

    ReportingParser(xercesc::XMLGrammarPool* pool, ErrorSink& sink, const Settings& settings);

    // For a parser that serves one document after another: the sink and
    // content handler of the next parse, and a fresh start for its bounds.
    void Attach(ErrorSink& sink, xercesc::ContentHandler* content, const ParseBounds& bounds = {});

    const ResourceResolver& Resolver() const { return resolver_; }

    // Bytes the parser's memory holds from the heap, in use or kept for reuse.
    std::size_t HeldBytes() const { return memory_.HeldBytes(); }
    PooledMemory& Memory() { return memory_; }

    void error(const unsigned int errCode, const XMLCh* const msgDomain,
               const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
               const XMLCh* const systemId, const XMLCh* const publicId, const XMLFileLoc lineNum,
               const XMLFileLoc colNum) override;

    void entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void startEntityReference(const xercesc::XMLEntityDecl& entityDecl) override;
#if OSTREL_OWN_PARSER
    void attValueEntityReference(const xercesc::XMLEntityDecl& entityDecl, const bool fromDocument) override;
#endif
    void endEntityReference(const xercesc::XMLEntityDecl& entityDecl) override;
    void resetDocType() override;
    void doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
                     const bool hasIntSubset, const bool hasExtSubset) override;
    void endExtSubset() override;
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
    // The element and text events reach the content handler from here, as
    // the reader's own versions would send them (namespaces on, namespace
    // declarations not among the attributes, no text outside the root),
    // but without their costs at every tag: a look-up of the namespace text
    // under the grammar pool's lock, a copy of the attribute list.
    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const elemPrefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
    void resetDocument() override;
    void endDocument() override;

private:
    template <class Body>
    void ReportingStops(Body&& body);
    // At every element: inline, the stop itself out of line.
    void StopIfRefused() {
        if (resolver_.HasRefusal()) StopForRefusal();
    }
    // The rare paths of the element events, out of line so that the common
    // ones stay short.
    [[gnu::noinline]] void StopForRefusal();
    [[gnu::noinline]] void StopTooDeep();
    const XMLCh* UriText(unsigned int uriId);
    const XMLCh* QualifiedName(const xercesc::XMLElementDecl& elemDecl, const XMLCh* prefix) {
        return prefix && *prefix ? PrefixedName(elemDecl, prefix) : elemDecl.getElementName()->getLocalPart();
    }
    const XMLCh* PrefixedName(const xercesc::XMLElementDecl& elemDecl, const XMLCh* prefix);
    [[gnu::noinline]] bool StartPrefixMappings(xercesc::ContentHandler& content,
                                               const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                                               XMLSize_t attrCount, std::size_t elementDepth);
    void EndPrefixMappings(xercesc::ContentHandler& content, std::size_t elementDepth) {
        if (!declaring_.empty() && declaring_.back().first == elementDepth) EndDeclaredPrefixes(content);
    }
    [[gnu::noinline]] void EndDeclaredPrefixes(xercesc::ContentHandler& content);
    std::uint64_t ExpandedSize(std::u16string_view value) const;
    void CountExpansion(const xercesc::XMLEntityDecl& decl);
    std::string OptionNote(std::string_view option) const;
    bool AboutChildren(unsigned errCode, const XMLCh* domain) const;
    // The number of the forward reference that a report that an ID was
    // never declared is about; 0 for any other report.
    std::uint64_t DanglingReference(unsigned errCode, const XMLCh* domain) const;
    std::u16string WhatIsAllowed(unsigned errCode, const XMLCh* domain);
    ContentFacts FactsOfChildren() const;

    // Reports reach `error` above only while the parser has an error
    // handler; this one is never called.
    struct Unused final : xercesc::ErrorHandler {
        void warning(const xercesc::SAXParseException&) override {}
        void error(const xercesc::SAXParseException&) override {}
        void fatalError(const xercesc::SAXParseException&) override {}
        void resetErrors() override {}
    };

    // Entity declarations reach `entityDecl` only while the parser has a
    // declaration handler; this one ignores them.
    struct IgnoredDeclarations final : xercesc::DeclHandler {
        void elementDecl(const XMLCh* const, const XMLCh* const) override {}
        void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const,
                           const XMLCh* const) override {}
        void internalEntityDecl(const XMLCh* const, const XMLCh* const) override {}
        void externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {}
    };

    ErrorSink* sink_;
#if OSTREL_OWN_PARSER
    // Tells the sink of the parse of each forward reference.
    class ForwardReferenceRelay final : public xercesc::XMLForwardReferenceListener {
    public:
        explicit ForwardReferenceRelay(ErrorSink*& sink) : sink_(sink) {}
        void forwardReference(const xercesc::XMLRefInfo& reference) override;
        void forwardReferenceDeclared(const xercesc::XMLRefInfo& reference) override;

    private:
        ErrorSink*& sink_;
    };
    ForwardReferenceRelay forwardReferences_{sink_};
#endif
    Unused unusedHandler_;
    IgnoredDeclarations ignoredDeclarations_;
    ResourceResolver resolver_;
    ParseBounds bounds_;
    bool namesOptions_;
    std::unordered_map<std::u16string, std::uint64_t> entitySizes_;
    std::uint64_t expandedTotal_ = 0;
    std::size_t depth_ = 0;
    int entityDepth_ = 0;
    AttributeList attributes_{*this};
    // Prefixes declared by open elements, innermost last, and how many
    // each element at a depth declared (only elements that declare any).
    std::vector<std::u16string> prefixes_;
    std::vector<std::pair<std::size_t, std::size_t>> declaring_;
    std::u16string qualifiedName_;  // a name written with another prefix than its declaration's
    unsigned int lastUriId_ = 0;
    const XMLCh* lastUri_ = nullptr;
};

}  // namespace ostrel::binding
