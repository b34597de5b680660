// Arbitrary bytes as the document, validated the way the window validates: a
// fresh silent reader, the report built. The schema is the example one, or
// the one OSTREL_FUZZ_SCHEMA names (relative to the source folder, or
// absolute), so that wildcards, ID references and derived types can be
// reached by a schema that has them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace {

std::string ChosenSchema() {
    const char* chosen = std::getenv("OSTREL_FUZZ_SCHEMA");
    if (!chosen || !*chosen) return ostrel::fuzz::SourceFile("examples/FileMapping.xsd");
    const std::string schema = chosen[0] == '/' ? std::string(chosen) : ostrel::fuzz::SourceFile(chosen);
    // A schema that cannot be read would make every input fail the same way.
    if (!std::filesystem::is_regular_file(schema)) {
        std::fprintf(stderr, "OSTREL_FUZZ_SCHEMA: no such file: %s\n", schema.c_str());
        std::exit(2);
    }
    return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::fuzz::InitialiseOnce();
    static const ostrel::fuzz::InputFile document("document.xml");
    static const std::string schema = ChosenSchema();
    document.Write(data, size);
    TXMLFileReader reader;
    reader.Silent = true;
    const RunOutcome result = ValidateAndReport(reader, document.Path(), schema);
    if (result.Report.empty()) __builtin_trap();  // every run has something to say
    return 0;
}
