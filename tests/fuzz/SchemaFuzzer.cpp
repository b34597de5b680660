// Arbitrary bytes as the schema, against the example document.
#include <cstdint>

#include "FuzzInput.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

// The InputFile and the document text are static, made on the first call and kept for later
// inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::fuzz::InitialiseOnce();
    static const ostrel::fuzz::InputFile schema("schema.xsd");
    static const std::string document = ostrel::fuzz::SourceFile("examples/valid.xml");
    schema.Write(data, size);
    TXMLFileReader reader;
    reader.Silent = true;
    const RunOutcome result = ValidateAndReport(reader, document, schema.Path());
    // Whatever the schema bytes are, the run must leave some report text; an empty report traps,
    // which the fuzzer records as a crash.
    if (result.Report.empty()) __builtin_trap();
    return 0;
}
