// Bad input through the window's own run: the report it shows says what is
// wrong, no box opens, and the window answers in bounded time.
#include <gtest/gtest.h>

#include <chrono>

#include "WindowFixture.h"

namespace ostrel::test {
namespace {

using Clock = std::chrono::steady_clock;

struct HostileRun {
    const char* name;
    std::string document;
    std::string schema;  // empty: the example schema
    std::string phrase;  // in the report shown
};

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

class HostileRunTest : public WindowTest, public ::testing::WithParamInterface<HostileRun> {};

TEST_P(HostileRunTest, ShowsAReportThatSaysWhy) {
    const HostileRun& row = GetParam();
    const std::string xml = dir.Write("doc.xml", row.document);
    const std::string xsd = row.schema.empty() ? Example("FileMapping.xsd") : dir.Write("s.xsd", row.schema);
    const auto start = Clock::now();
    Validate(Q(xml), Q(xsd));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20 * kTimeScale);
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_TRUE(Shown().contains(Q(row.phrase))) << Shown().left(600).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileRunTest,
    ::testing::Values(
        HostileRun{"empty_document", "", "", "is INVALID."},
        HostileRun{"binary_garbage",
                   std::string("\x7f"
                               "ELF\x02\x01\x01\x00\x00",
                               9),
                   "", "Fatal Error"},
        HostileRun{"billion_laughs",
                   "<!DOCTYPE FileMapping [<!ENTITY a 'ha'><!ENTITY b '" + Repeat("&a;", 1000) + "'><!ENTITY c '" +
                       Repeat("&b;", 1000) + "'><!ENTITY d '" + Repeat("&c;", 1000) +
                       "'>]><FileMapping version='1'>&d;</FileMapping>",
                   "", "would expand to more than"},
        // A DTD on the web is not read, and the document is judged all the same.
        HostileRun{"remote_dtd", "<!DOCTYPE FileMapping SYSTEM 'http://192.0.2.1/x.dtd'><FileMapping version='1'/>", "",
                   "is not allowed for content model"},
        HostileRun{"schema_not_xml", "<FileMapping version='1'/>", "not a schema at all",
                   "Error parsing XML File, file structure not valid XML.\nNo XML document was read: The schema"},
        HostileRun{"schema_imports_remote", "<FileMapping version='1'/>",
                   "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:import namespace='urn:x' "
                   "schemaLocation='http://192.0.2.1/x.xsd'/></xs:schema>",
                   // The import is left out: the schema loads without it.
                   "no declaration found for element \"FileMapping\""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel::test
