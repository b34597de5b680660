// Schema documents that cannot be read are left out, not fatal by
// themselves; one file reached under two spellings is loaded once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ParserRig.h"
#include "TestFiles.h"
#include "SchemaCache.h"

namespace ostrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Word allows five characters at most: "hello" just fits, and "too long" with eight does not.
constexpr char kShared[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
</xs:schema>
)";

// Builds a schema with one element, word, of the given type. The includes go in first, because XML
// Schema wants them ahead of the declarations. With no includes and "xs:string" the result is a
// complete schema by itself.
std::string Including(std::string_view includes, std::string_view type) {
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)" + std::string(includes) +
           R"(<xs:element name="word" type=")" + std::string(type) + R"("/></xs:schema>)";
}

// Goes from the interface to the class behind it, since the list of skipped documents is read
// there. The result refers into the cache, so it must not outlive the rig.
const std::vector<std::string>& Skipped(ParserRig& rig) {
    return binding::XMLSchemaCache60::From(rig.cache.get())->Skipped();
}

TEST(SkippedSchemaDocumentTest, AMissingIncludeThatNothingNeedsIsSkippedAndTold) {
    ScratchDir dir;
    ParserRig rig;
    // The element uses a built-in type, so nothing depends on the missing file and the add can
    // still succeed.
    const auto schema = dir.Write("main.xsd", Including(R"(<xs:include schemaLocation="gone.xsd"/>)", "xs:string"));
    const ParseResult added = rig.AddSchema(schema);
    ASSERT_EQ(added.status, S_OK) << added.description;
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(Skipped(rig).size(), 1u);
    EXPECT_THAT(Skipped(rig)[0], HasSubstr("'gone.xsd' was not read"));
    EXPECT_EQ(rig.Parse(dir.Write("doc.xml", "<word>hello</word>")).status, S_OK);
}

TEST(SkippedSchemaDocumentTest, AMissingIncludeThatIsNeededFailsNamingItFirst) {
    ScratchDir dir;
    ParserRig rig;
    // The same missing include, but now the element needs Word, which nothing else defines.
    const auto schema = dir.Write("main.xsd", Including(R"(<xs:include schemaLocation="gone.xsd"/>)", "Word"));
    const ParseResult added = rig.AddSchema(schema);
    ASSERT_TRUE(FAILED(added.status));
    // The description must open with the skipped document, which is the cause, and mention the
    // unresolved type Word only after it.
    EXPECT_THAT(added.description, StartsWith("The schema '" + schema +
                                              "' cannot be loaded: The schema document "
                                              "'gone.xsd' was not read"));
    EXPECT_THAT(added.description, HasSubstr("Word"));
}

TEST(SkippedSchemaDocumentTest, OneFileUnderTwoSpellingsIsLoadedOnce) {
    ScratchDir dir;
    dir.Write("a/shared.xsd", kShared);
    // Written only so that folder b exists: without it the file system could not resolve
    // b/../a/shared.xsd.
    dir.Write("b/keep.txt", "");
    ParserRig rig;
    // Three spellings lead to one file. If each were loaded separately, Word would be defined more
    // than once and the schema would fail.
    const auto schema = dir.Write(
        "main.xsd",
        Including(R"(<xs:include schemaLocation="a/shared.xsd"/><xs:include schemaLocation="b/../a/shared.xsd"/>)"
                  R"(<xs:include schemaLocation="./a//shared.xsd"/>)",
                  "Word"));
    const ParseResult added = rig.AddSchema(schema);
    ASSERT_EQ(added.status, S_OK) << added.description;
    // A repeated document is not a skipped one, so the list stays empty.
    EXPECT_THAT(Skipped(rig), IsEmpty());
    EXPECT_EQ(rig.Parse(dir.Write("good.xml", "<word>hello</word>")).status, S_OK);
    EXPECT_TRUE(FAILED(rig.Parse(dir.Write("bad.xml", "<word>too long</word>")).status));
}

TEST(SkippedSchemaDocumentTest, SeveralSchemaDocumentsShareOneCache) {
    ScratchDir dir;
    ParserRig rig;
    // One schema has a target namespace and the other has none. Both must stay usable side by
    // side, so adding the second may not push out the first.
    ASSERT_EQ(rig.AddSchema(dir.Write("a.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        targetNamespace="urn:a"><xs:element name="a" type="xs:int"/></xs:schema>)"))
                  .status,
              S_OK);
    ASSERT_EQ(rig.AddSchema(dir.Write("b.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
        <xs:element name="b" type="xs:boolean"/></xs:schema>)"))
                  .status,
              S_OK);
    EXPECT_EQ(rig.Parse(dir.Write("a.xml", "<a xmlns='urn:a'>4</a>")).status, S_OK);
    EXPECT_EQ(rig.Parse(dir.Write("b.xml", "<b>true</b>")).status, S_OK);
    // A boolean is true, false, 1 or 0, so 4 shows that b is really checked against its own
    // schema.
    EXPECT_TRUE(FAILED(rig.Parse(dir.Write("bad.xml", "<b>4</b>")).status));
}

TEST(SkippedSchemaDocumentTest, EveryErrorOfABrokenSchemaIsKeptWithItsDocument) {
    ScratchDir dir;
    // The included file and the main file each refer to a type that does not exist, so the errors
    // must come from two documents.
    const auto part = dir.Write("part.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="p" type="Nowhere"/>
</xs:schema>
)");
    ParserRig rig;
    const auto schema = dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="part.xsd"/>
  <xs:element name="m" type="Missing"/>
</xs:schema>
)");
    ASSERT_TRUE(FAILED(rig.AddSchema(schema).status));
    const auto& errors = binding::XMLSchemaCache60::From(rig.cache.get())->Errors();
    // At least two, since one unknown type may lead to more than one error.
    ASSERT_GE(errors.size(), 2u);
    bool inPart = false, inMain = false;
    for (const auto& error : errors) {
        EXPECT_GT(error.line, 0u) << error.message;
        // An error counts only if document and message belong together. The flags gather over the
        // loop, so the order of errors does not matter. The document must be spelled just as Write
        // returned the path.
        inPart |= error.document == part && error.message.find("Nowhere") != std::string::npos;
        inMain |= error.document == schema && error.message.find("Missing") != std::string::npos;
    }
    EXPECT_TRUE(inPart);
    EXPECT_TRUE(inMain);
}

}  // namespace
}  // namespace ostrel::test
