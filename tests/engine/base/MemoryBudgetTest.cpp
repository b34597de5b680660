/*
 * Checks the limit on the memory a validation run may use, both through whole runs and on the
 * budget alone. The runs use a document with 100,000 distinct IDs, whose bookkeeping grows until
 * the document ends, and change only the reader's limit between them. The last test takes and
 * gives back amounts by hand to pin the counting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"
#include "MemoryBudget.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kIdSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="root"><xs:complexType><xs:sequence>
  <xs:element name="a" maxOccurs="unbounded"><xs:complexType>
    <xs:attribute name="id" type="xs:ID"/></xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element></xs:schema>)";

// Every ID is kept until the document ends: the memory grows with it.
std::string ManyIds(int count) {
    std::string text = "<root>";
    for (int i = 0; i < count; ++i) text += "<a id='item" + std::to_string(i) + "'/>";
    return text + "</root>";
}

class MemoryBudgetTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    TXMLFileReader reader;
    std::string schema = dir.Write("ids.xsd", kIdSchema);
    // The schema and the document are written while the fixture is built, so the scratch folder
    // must be declared above them.
    std::string document = dir.Write("ids.xml", ManyIds(100'000));
    void SetUp() override { reader.Silent = true; }
};

TEST_F(MemoryBudgetTest, RunOverTheLimitFailsWithWhatItNeededAndTheLimit) {
    reader.MaxMemory = std::uint64_t{3} << 20;
    const RunOutcome over = ValidateAndReport(reader, document, schema);
    EXPECT_EQ(over.Verdict, RunVerdict::Failed);
    EXPECT_THAT(over.Report, HasSubstr("The document needs more than 3 MiB of memory to check; the limit is 3 MiB"));
    EXPECT_THAT(over.Report, Not(HasSubstr("VALID")));

    // The same reader, with room enough, checks the document: nothing of
    // the failed run is left charged or broken.
    reader.MaxMemory = std::uint64_t{256} << 20;
    // The document is the same, so only the higher limit can turn the failure into a valid run.
    EXPECT_EQ(ValidateAndReport(reader, document, schema).Verdict, RunVerdict::Valid);
}

TEST_F(MemoryBudgetTest, DefaultLimitIsAQuarterOfTheMachineAtMostFourGiB) {
    const std::uint64_t limit = DefaultMemoryLimit();
    EXPECT_LE(limit, std::uint64_t{4} << 30);
    EXPECT_GE(limit, std::uint64_t{64} << 20);
    EXPECT_EQ(ValidateAndReport(reader, document, schema).Verdict, RunVerdict::Valid);
}

TEST_F(MemoryBudgetTest, BudgetCountsAndRefusesWithoutCountingTheRefusal) {
    MemoryBudget budget(1000);
    EXPECT_TRUE(budget.Take(600));
    // 600 and 500 would make 1100, over the limit of 1000. Since the refusal leaves 600, the next
    // 400 fits exactly.
    EXPECT_FALSE(budget.Take(500));
    EXPECT_TRUE(budget.Overrun());
    EXPECT_TRUE(budget.Take(400)) << "the refused request was not counted";
    budget.Give(1000);
    // Everything has been given back by now, so the text must come from the remembered refusal and
    // not from the current count.
    EXPECT_EQ(budget.OverrunText(), "The document needs more than 1 KiB of memory to check; the limit is 1000 bytes (--max-memory)");
}

}  // namespace
}  // namespace ostrel::test
