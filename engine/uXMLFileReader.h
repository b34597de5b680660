// The engine object that front ends drive: one parser, one schema cache, the
// default handlers and the validating handler. `Parse` reads `FileName` with
// whatever handlers are attached; `Validate` checks it against a schema.
// Every failure of a run goes to the overridable hook DoParseError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Catalogs.h"
#include "MSXML6_TLB.h"
#include "OstrelParser.h"
#include "com/FailureTrap.h"
#include "com/OleErrors.h"
#include "uXMLSAXContentHandler.h"
#include "uXMLSAXValidator.h"

class TXMLFileReader {
public:
    std::string FileName;
    ComPtr<IVBSAXXMLReader> SAXReader;
    ComPtr<TSAXContentHandler> ContentHandler;
    ComPtr<TSAXErrorHandler> ErrorHandler;
    ComPtr<IXMLDOMSchemaCollection2> SchemaCache;
    bool Silent = false;
    bool Validating = false;
    std::unique_ptr<TSAXValidator> Validator;
    bool FreshReader = true;
    // Set by every Parse: whether FileName could not be read through (a
    // read error), so that no verdict may be drawn from what was read.
    bool DocumentUnread = false;
    // The memory a parse may take, parser and schema together, in bytes;
    // 0 leaves the parser's default (DefaultMaxMemory).
    std::uint64_t MaxMemory = 0;
    // How deep FileName may nest and what its entities may expand to.
    ostrel::ParseBounds Bounds;
    // Watches every Parse while set (see kPropertyRunObserver); null for none.
    ComPtr<IRunObserver> RunObserver;
    // Set by every Parse: whether the observer stopped it. A cancel is the
    // user's choice, so DoParseError does not hear of it.
    bool Cancelled = false;
    // Set by every Validate and Parse: the failure that ended it, as
    // DoParseError heard of it (the status the parser gave, the text); none
    // when none did. The element hook's own LastError stays apart from it.
    std::optional<TrappedFailure> LastFailure;

    TXMLFileReader();
    virtual ~TXMLFileReader();

    // The XML catalogs that schema documents and DTDs are looked up in,
    // given before the first schema is added. Without this call, the
    // environment's and the system's are loaded when the first schema is
    // added; a batch loads its set once and gives it to every reader.
    void UseCatalogs(ostrel::LoadedCatalogs Catalogs);
    TXMLFileReader(const TXMLFileReader&) = delete;
    TXMLFileReader& operator=(const TXMLFileReader&) = delete;

    // The verdict of the validator on FileName; false when the run failed
    // before the verdict was read.
    bool Validate(std::string_view SchemaPath);
    // True when the parser finished FileName without reporting a failure.
    bool Parse();

    virtual void DoStartElement(TSender Sender);
    virtual void DoValidateElement(TSender Sender);
    virtual void DoEndElement(TSender Sender);
    virtual void DoParseError(const Exception& E);

private:
    IVBSAXXMLReader& Parser() const;
    void AttachDefaultHandlers();
    void ReplaceParser();
    void RunValidation(std::string_view SchemaPath, bool& Result);
    void RestoreAfterValidation();
};

// The message that marks a finished parse rather than an error.
inline constexpr std::string_view kFinishedParsing = "TORV: Finished Parsing.";

// The memory a parse may take when MaxMemory is 0: a quarter of the
// physical memory, at most 4 GiB.
std::uint64_t DefaultMaxMemory();
