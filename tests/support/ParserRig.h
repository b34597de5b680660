// A real SAX reader with recording handlers attached, for tests of the
// parser services.
#pragma once

#include <string>

#include "com/ErrorInfo.h"
#include "MSXML6_TLB.h"
#include "RecordingHandler.h"

namespace ostrel::test {

struct ParseResult {
    HRESULT status = S_OK;
    std::string description;  // the thread's error description after a failure
};

class ParserRig {
public:
    ParserRig();

    // Adds a schema; gives the status and description of the call.
    ParseResult AddSchema(const std::string& path, std::u16string_view namespaceURI = u"");
    // Parses with validation against the cache (when `validate`).
    ParseResult Parse(const std::string& path, bool validate = true, bool exhaustive = true);

    ComPtr<IVBSAXXMLReader> reader;
    ComPtr<IXMLDOMSchemaCollection2> cache;
    ComPtr<RecordingContentHandler> content;
    ComPtr<RecordingErrorHandler> errors;
};

ParseResult Outcome(HRESULT status);

}  // namespace ostrel::test
