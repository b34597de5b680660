// Documents and schemas that are wrong in every way a file can be wrong:
// each gives a clear report, in bounded time, and never a crash, a hang or
// a wrong verdict.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "CpuTime.h"
#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// Has no XML declaration, so rows can put their own in front, and is pure ASCII, as Utf16 needs.
// The truncated_in_tag row keeps the first 30 characters, which end in "<Mapp", inside the second
// start tag; check that cut when changing this text.
const std::string kValidMapping =
    R"(<FileMapping version="1"><Mapping id="a"><Source>s</Source><Target>t</Target></Mapping></FileMapping>)";

// Reserves the full size first, so results of several megabytes are built without repeated
// reallocation. Zero times gives an empty string.
std::string Repeat(std::string_view part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

// Widens each character to two bytes: '<' (0x3C) becomes 3C 00 in little-endian order and 00 3C in
// big-endian. This holds for ASCII only; the bytes of a multi-byte UTF-8 character would each turn
// into a separate wrong character.
std::string Utf16(std::string_view ascii, bool bigEndian, bool bom) {
    std::string out;
    if (bom) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        // Appends a single char, so the zero byte really is added. Appending the string literal
        // "\0" instead would add nothing.
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// The whole literal, NUL bytes included.
template <std::size_t N>
std::string Literal(const char (&text)[N]) {
    // N counts the terminator the compiler adds, hence N - 1. Building the string from the bare
    // pointer would stop at the first NUL and lose the bytes these rows are about.
    return std::string(text, N - 1);
}

// Coarser than RunVerdict: the rows only tell apart a document that passes, one that is found
// wrong, and a run that reaches no verdict on it.
enum class Verdict { Valid, Invalid, Failed };

struct HostileDocument {
    const char* name;
    // A function rather than a string, so a document of many megabytes is built only when its own
    // test runs and not for the whole table at once.
    std::function<std::string()> content;
    Verdict verdict;
    std::string phrase;  // a part of the report that tells the user what is wrong
};

Verdict VerdictOf(RunVerdict verdict) {
    switch (verdict) {
        case RunVerdict::Valid:
        // Warnings do not make a document wrong, so a row expecting Valid accepts them.
        case RunVerdict::ValidWithWarnings:
            return Verdict::Valid;
        case RunVerdict::Invalid:
            return Verdict::Invalid;
        // Takes in Failed and whatever other value RunVerdict has, so an unexpected outcome cannot
        // pass for Valid or Invalid.
        default:
            return Verdict::Failed;
    }
}

class HostileDocumentTest : public ::testing::TestWithParam<HostileDocument> {
protected:
    // A fixture member, so it is in place before the test body starts the run and can show
    // afterwards that no message was recorded.
    MessageRecorder boxes;
    ScratchDir dir;
};

TEST_P(HostileDocumentTest, GivesAClearReportInBoundedTime) {
    const HostileDocument& row = GetParam();
    const std::string path = dir.Write("doc.xml", row.content());
    TXMLFileReader reader;
    reader.Silent = true;
    // Taken after the document has been generated and written, so the bound covers the run and not
    // the cost of building a large input.
    const double start = CpuSeconds();
    const RunOutcome result = ValidateAndReport(reader, path, Example("FileMapping.xsd"));
    EXPECT_LT(CpuSeconds() - start, 20 * kTimeScale);
    // Cut to 2000 characters, since a failing row with a huge report would otherwise flood the
    // test log.
    EXPECT_EQ(VerdictOf(result.Verdict), row.verdict) << result.Report.substr(0, 2000);
    // Only the first 100000 characters are searched, so a new row needs a phrase that appears
    // early in its report.
    EXPECT_THAT(result.Report.substr(0, 100000), HasSubstr(row.phrase));
    EXPECT_TRUE(boxes.shown.empty());
}

// XML that is not well-formed counts as Invalid with a "Fatal Error", while a run stopped by a
// limit counts as Failed, because the rest of the document was not judged. The UTF-16 rows cover
// detection by byte order mark and by declaration alone; bom_contradicts_declaration has UTF-16
// bytes that claim to be UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Xml, HostileDocumentTest,
    ::testing::Values(
        HostileDocument{"empty_file", [] { return std::string(); }, Verdict::Invalid, "Fatal Error"},
        HostileDocument{"only_whitespace", [] { return std::string(" \n\t\n "); }, Verdict::Invalid, "Fatal Error"},
        HostileDocument{"binary_garbage", [] { return Literal("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe"); },
                        Verdict::Invalid, "Fatal Error"},
        HostileDocument{"truncated_in_tag", [] { return kValidMapping.substr(0, 30); }, Verdict::Invalid,
                        "Fatal Error"},
        HostileDocument{"truncated_in_attribute", [] { return std::string(R"(<FileMapping version="1)"); },
                        Verdict::Invalid, "Fatal Error"},
        HostileDocument{"truncated_in_comment",
                        [] { return std::string("<FileMapping version='1'><!-- never closed"); }, Verdict::Invalid,
                        "Fatal Error"},
        HostileDocument{"truncated_in_cdata",
                        [] { return std::string("<FileMapping version='1'><![CDATA[ never closed"); }, Verdict::Invalid,
                        "Fatal Error"},
        HostileDocument{"two_roots", [] { return kValidMapping + kValidMapping; }, Verdict::Invalid, "Fatal Error"},
        HostileDocument{"text_after_root", [] { return kValidMapping + "trailing words"; }, Verdict::Invalid,
                        "Fatal Error"},
        HostileDocument{"invalid_utf8",
                        [] {
                            // The byte C3 opens a two-byte UTF-8 sequence, but 28 is an ordinary
                            // "(" and not a continuation byte, so the text cannot be decoded.
                            return std::string(
                                "<?xml version='1.0' encoding='UTF-8'?><FileMapping version='1'><Mapping "
                                "id='a'><Source>\xC3\x28</Source><Target>t</Target></Mapping></FileMapping>");
                        },
                        Verdict::Invalid, "Fatal Error"},
        HostileDocument{"utf16_with_bom", [] { return Utf16(kValidMapping, false, true); }, Verdict::Valid,
                        "is VALID."},
        HostileDocument{"utf16_big_endian_with_bom", [] { return Utf16(kValidMapping, true, true); }, Verdict::Valid,
                        "is VALID."},
        HostileDocument{"utf16_without_bom",
                        [] { return Utf16("<?xml version='1.0' encoding='UTF-16'?>" + kValidMapping, false, false); },
                        Verdict::Valid, "is VALID."},
        HostileDocument{"bom_contradicts_declaration",
                        [] { return Utf16("<?xml version='1.0' encoding='UTF-8'?>" + kValidMapping, false, true); },
                        Verdict::Invalid, "Fatal Error"},
        HostileDocument{"unknown_encoding", [] { return "<?xml version='1.0' encoding='X-NO-SUCH'?>" + kValidMapping; },
                        Verdict::Invalid, "X-NO-SUCH"},
        HostileDocument{"nul_bytes", [] { return Literal("<FileMapping version='1'>\0\0</FileMapping>"); },
                        Verdict::Invalid, "Fatal Error"},
        HostileDocument{"ten_megabyte_single_line",
                        [] {
                            // One Mapping is 62 characters, and 160000 of them make about 9.9
                            // million without a single line break. They all carry the id 'x', and
                            // the row expects INVALID, not a fatal error: the text is well-formed.
                            return "<FileMapping version='1'>" +
                                   Repeat("<Mapping id='x'><Source>s</Source><Target>t</Target></Mapping>", 160000) +
                                   "</FileMapping>";
                        },
                        Verdict::Invalid, "is INVALID"},
        HostileDocument{"deep_nesting", [] { return Repeat("<Mapping>", 100000) + Repeat("</Mapping>", 100000); },
                        // A bound stops the run: no verdict on what was not read.
                        Verdict::Failed, "levels deep"},
        HostileDocument{"million_attributes",
                        [] {
                            // The names run from a0 to a999999 and are all different. A repeated
                            // attribute would be a well-formedness error and would end the parse
                            // early, instead of making the run deal with the full million.
                            std::string doc = "<FileMapping version='1'";
                            for (int i = 0; i < 1000000; ++i) doc += " a" + std::to_string(i) + "='v'";
                            return doc + "/>";
                        },
                        Verdict::Invalid, "is INVALID"},
        HostileDocument{"billion_laughs",
                        [] {
                            // Each entity holds ten references to the one before it. With l0 two
                            // characters long, l10 would expand to 2 x 10^10 characters from a
                            // document of well under a kilobyte or so of declarations, so the run
                            // has to stop by a bound on expansion.
                            std::string dtd = "<!DOCTYPE FileMapping [<!ENTITY l0 'ha'>";
                            for (int i = 1; i <= 10; ++i)
                                dtd += "<!ENTITY l" + std::to_string(i) + " '" +
                                       Repeat("&l" + std::to_string(i - 1) + ";", 10) + "'>";
                            return dtd + "]><FileMapping version='1'>&l10;</FileMapping>";
                        },
                        Verdict::Failed, "would expand to more than"},
        HostileDocument{"quadratic_blowup",
                        [] {
                            // Has no nesting at all: 1000 references to one entity of 500000
                            // characters come to 500 million characters from about half a
                            // megabyte. A limit on entity depth alone would not catch it; the
                            // expanded size has to be counted.
                            return "<!DOCTYPE FileMapping [<!ENTITY big '" + std::string(500000, 'x') +
                                   "'>]><FileMapping version='1'>" + Repeat("&big;", 1000) + "</FileMapping>";
                        },
                        Verdict::Failed, "expand to more than"},
        // Not read, and not needed to validate against the schema.
        HostileDocument{"remote_dtd",
                        [] { return "<!DOCTYPE FileMapping SYSTEM 'http://192.0.2.1/x.dtd'>" + kValidMapping; },
                        Verdict::Valid, "is VALID."},
        HostileDocument{"remote_schema_hint_not_followed",
                        [] {
                            // The xsi attribute only hints at a schema. The verdict must come from
                            // the schema passed to the run, against which this mapping is valid.
                            return std::string(
                                "<FileMapping version='1' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                                "xsi:noNamespaceSchemaLocation='http://192.0.2.1/x.xsd'><Mapping "
                                "id='a'><Source>s</Source><Target>t</Target></Mapping></FileMapping>");
                        },
                        Verdict::Valid, "is VALID."}),
    [](const auto& info) { return info.param.name; });

// Tries two routes to a local file: an entity that names the file directly, and an external DTD
// that defines the entity. Both files hold the same marker text, so finding it in the report would
// reveal either route. The verdict is left unchecked, as only the leak matters here.
TEST(HostileDocumentTest, ExternalEntityNamingALocalFileIsNeverRead) {
    ScratchDir dir;
    const std::string secret = dir.Write("secret.txt", "PRIVATE-KEY-MATERIAL");
    const std::string local = dir.Write("local.dtd", "<!ENTITY leak 'PRIVATE-KEY-MATERIAL'>");
    for (const std::string& doc : {"<!DOCTYPE FileMapping [<!ENTITY x SYSTEM '" + secret +
                                       "'>]><FileMapping version='1'><Mapping "
                                       "id='a'><Source>&x;</Source><Target>t</Target></Mapping></FileMapping>",
                                   "<!DOCTYPE FileMapping SYSTEM '" + local +
                                       "'><FileMapping version='1'><Mapping "
                                       "id='a'><Source>&leak;</Source><Target>t</Target></Mapping></FileMapping>"}) {
        TXMLFileReader reader;
        reader.Silent = true;
        const RunOutcome result = ValidateAndReport(reader, dir.Write("doc.xml", doc), Example("FileMapping.xsd"));
        EXPECT_THAT(result.Report, ::testing::Not(HasSubstr("PRIVATE-KEY-MATERIAL")));
    }
}

TEST(HostileDocumentTest, TwoHundredThousandErrorsAreAllReported) {
    ScratchDir dir;
    std::string doc = "<FileMapping version='1'>";
    // Ids and targets differ from one Mapping to the next, which leaves the action 'zap' as the
    // one fault in each; that is why the expected count equals the number of mappings.
    for (int i = 0; i < 200000; ++i)
        doc += "<Mapping id='m" + std::to_string(i) + "' action='zap'><Source>s</Source><Target>t" + std::to_string(i) +
               "</Target></Mapping>";
    doc += "</FileMapping>";
    TXMLFileReader reader;
    reader.Silent = true;
    // Here the timed stretch also includes writing the document, as dir.Write is called among the
    // run's arguments.
    const double start = CpuSeconds();
    const RunOutcome result = ValidateAndReport(reader, dir.Write("doc.xml", doc), Example("FileMapping.xsd"));
    EXPECT_LT(CpuSeconds() - start, 60 * kTimeScale);
    EXPECT_EQ(result.Verdict, RunVerdict::Invalid);
    // The total closes the report, so the match at the end shows the report was finished and not
    // cut off. Positions in the path count from 1, so Mapping[200000] is the last one, made with i
    // = 199999.
    EXPECT_TRUE(result.Report.ends_with("Num of errors: 200000"));
    EXPECT_THAT(result.Report, HasSubstr("/FileMapping/Mapping[200000]/@action"));
}

}  // namespace
}  // namespace ostrel::test
