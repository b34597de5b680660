// Arbitrary bytes as the document, validated against the example schema the
// way the window validates: a fresh silent reader, the report built.
#include <cstdint>

#include "FuzzInput.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::fuzz::InitialiseOnce();
    static const ostrel::fuzz::InputFile document("document.xml");
    static const std::string schema = ostrel::fuzz::SourceFile("examples/FileMapping.xsd");
    document.Write(data, size);
    TXMLFileReader reader;
    reader.Silent = true;
    const RunOutcome result = ValidateAndReport(reader, document.Path(), schema);
    if (result.Report.empty()) __builtin_trap();  // every run has something to say
    return 0;
}
