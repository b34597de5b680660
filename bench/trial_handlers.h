// Handlers for trying out cheaper ways of the engine's per-element work on
// raw Xerces-C. Each keeps the element path and hands every event to a
// content sink through a virtual call, as the engine's bridge does; they
// differ only in how they do it.
#pragma once

#include <cstddef>
#include <string_view>

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "lean_path.h"
#include "xerces/ElementPath.h"

namespace ostrel::bench {

// Where the events go: the engine's content handler takes views.
struct ContentSink {
    virtual void Start(std::u16string_view uri, std::u16string_view localName, std::u16string_view qName) = 0;
    virtual void End(std::u16string_view uri, std::u16string_view localName, std::u16string_view qName) = 0;

protected:
    ~ContentSink() = default;
};

// Counts errors, as the yardstick's handler does.
class CountingHandler : public xercesc::DefaultHandler {
public:
    void error(const xercesc::SAXParseException&) override { ++errors_; }
    void fatalError(const xercesc::SAXParseException&) override { ++fatal_; }
    std::size_t Errors() const { return errors_; }
    std::size_t Fatal() const { return fatal_; }

private:
    std::size_t errors_ = 0;
    std::size_t fatal_ = 0;
};

// The engine's way today: the length of every name and of the namespace
// measured at every event, and the engine's own ElementPath.
class EngineShapedHandler final : public CountingHandler {
public:
    explicit EngineShapedHandler(ContentSink& sink) : sink_(sink) {}
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    const ostrel::xerces::ElementPath& Path() const { return path_; }

private:
    ContentSink& sink_;
    ostrel::xerces::ElementPath path_;
};

// The proposal: the namespace measured once per pointer (the parser's URI
// pool keeps each text at one address for the whole parse), the qualified
// name reused when it is the local name (the parser passes the same pointer
// for an unprefixed element), LeanPath, and the names at an element's end
// taken from the path rather than measured again.
class LeanHandler final : public CountingHandler {
public:
    explicit LeanHandler(ContentSink& sink) : sink_(sink) {}
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    const LeanPath& Path() const { return path_; }

private:
    std::u16string_view Uri(const XMLCh* uri);

    ContentSink& sink_;
    LeanPath path_;
    const XMLCh* lastUri_ = nullptr;
    std::u16string_view lastUriView_;
};

// Both at once, comparing their paths at every element start.
class CheckingHandler final : public CountingHandler {
public:
    explicit CheckingHandler(ContentSink& sink) : engine_(sink), lean_(sink) {}
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    std::size_t Mismatches() const { return mismatches_; }

private:
    EngineShapedHandler engine_;
    LeanHandler lean_;
    std::size_t mismatches_ = 0;
};

}  // namespace ostrel::bench
