// A document's DOCTYPE: an external DTD is read only when a catalog maps it
// to a local file; any other is left unread and the run goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ParserRig.h"
#include "TestFiles.h"
#include "CatalogSet.h"
#include "SchemaCache.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The content is a plain string, so whatever an entity expands to is valid, and a failure in these
// tests comes from the DOCTYPE or its entities.
constexpr char kSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="note" type="xs:string"/>
</xs:schema>
)";

constexpr char kPublicId[] = "-//Ostrel//DTD Note 1.0//EN";

// The DOCTYPE carries both a public and a system identifier, so a catalog can map the DTD by
// either one.
std::string Note(std::string_view body) {
    return std::string("<!DOCTYPE note PUBLIC \"") + kPublicId + "\" \"http://dtd.example.org/note.dtd\">\n<note>" +
           std::string(body) + "</note>\n";
}

// A DTD that takes its entities from a module file beside it, as XHTML's do.
void WriteDtd(const ScratchDir& dir) {
    // 'symbols.ent' is relative to the DTD and not to the document, which lies one directory
    // higher. The entity has to be declared before '%symbols;' pulls the module in.
    dir.Write("dtd/note.dtd", "<!ENTITY % symbols SYSTEM \"symbols.ent\">\n%symbols;\n<!ELEMENT note (#PCDATA)>\n");
    dir.Write("dtd/symbols.ent", "<!ENTITY nbsp \"&#160;\">\n");
}

std::shared_ptr<const CatalogSet> CatalogFor(const ScratchDir& dir, std::string_view entries) {
    // The catalog is written at the top of the directory, so the relative uri 'dtd/note.dtd' in an
    // entry leads to the file WriteDtd makes.
    const auto path = dir.Write("catalog.xml", R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">)" +
                                                   std::string(entries) + "</catalog>");
    // The environment and the system catalog are left out so that the result does not depend on
    // the machine the test runs on.
    return CatalogSet::Load({.files = {path}, .useEnvironment = false, .useSystemCatalog = false});
}

struct DoctypeRig : ParserRig {
    explicit DoctypeRig(std::shared_ptr<const CatalogSet> catalogs = nullptr) {
        // The catalogs are set while the rig is being built, ahead of any AddSchema or Parse call
        // on it. Without catalogs the cache is left as ParserRig made it.
        if (catalogs) OstrelSide(*cache.get())->useCatalogs(std::move(catalogs));
    }
};

TEST(DoctypeTest, AnUnmappedRemoteDtdIsNotReadAndTheDocumentValidates) {
    ScratchDir dir;
    DoctypeRig rig;
    ASSERT_EQ(rig.AddSchema(dir.Write("note.xsd", kSchema)).status, S_OK);
    const ParseResult parsed = rig.Parse(dir.Write("doc.xml", Note("plain text")));
    EXPECT_EQ(parsed.status, S_OK) << parsed.description;
    // Skipping the DTD is not reported at all, not even as a warning.
    EXPECT_TRUE(rig.errors->reports.empty());
}

TEST(DoctypeTest, AnEntityFromAnUnreadDtdIsAnErrorThatSaysSo) {
    ScratchDir dir;
    DoctypeRig rig;
    ASSERT_EQ(rig.AddSchema(dir.Write("note.xsd", kSchema)).status, S_OK);
    // The same DOCTYPE as above, but now the text needs something the unread DTD would have
    // declared.
    EXPECT_TRUE(FAILED(rig.Parse(dir.Write("doc.xml", Note("a&nbsp;b"))).status));
    ASSERT_FALSE(rig.errors->reports.empty());
    EXPECT_THAT(rig.errors->reports[0].message, HasSubstr("nbsp"));
    // Naming the DTD points the user to the cause; the entity's name alone would look like a
    // typing mistake in the document.
    EXPECT_THAT(rig.errors->reports[0].message, HasSubstr("DTD 'http://dtd.example.org/note.dtd' was not read"));
}

TEST(DoctypeTest, ADtdACatalogMapsIsReadWithTheModulesBesideIt) {
    for (const std::string& entry :
         {std::string("<public publicId=\"") + kPublicId + "\" uri=\"dtd/note.dtd\"/>",
          std::string("<system systemId=\"http://dtd.example.org/note.dtd\" uri=\"dtd/note.dtd\"/>")}) {
        // A new directory and rig for each entry, so the second mapping has to work by itself and
        // cannot profit from what the first one loaded.
        ScratchDir dir;
        WriteDtd(dir);
        DoctypeRig rig(CatalogFor(dir, entry));
        ASSERT_EQ(rig.AddSchema(dir.Write("note.xsd", kSchema)).status, S_OK);
        const ParseResult parsed = rig.Parse(dir.Write("doc.xml", Note("a&nbsp;b")));
        EXPECT_EQ(parsed.status, S_OK) << entry << ": " << parsed.description;
        // U+00A0 is declared in the module alone, so seeing it here proves that the DTD and the
        // file beside it were both read.
        EXPECT_EQ(rig.content->Text(), "a\u00A0b") << entry;
    }
}

TEST(DoctypeTest, AnInternalSubsetEntityNamingALocalFileIsNeverRead) {
    ScratchDir dir;
    const auto secret = dir.Write("secret.txt", "TOPSECRET");
    // The catalog maps the absolute and the relative name to a file that does exist. A missing
    // file or an unmapped name is therefore not the reason its text stays out.
    DoctypeRig rig(CatalogFor(dir, "<system systemId=\"" + secret +
                                       "\" uri=\"secret.txt\"/>"
                                       "<system systemId=\"secret.txt\" uri=\"secret.txt\"/>"));
    ASSERT_EQ(rig.AddSchema(dir.Write("note.xsd", kSchema)).status, S_OK);
    for (const std::string& name : {secret, std::string("secret.txt")}) {
        const auto doc = dir.Write("doc.xml", "<!DOCTYPE note [<!ENTITY s SYSTEM \"" + name + "\">]><note>&s;</note>");
        // The status is left open: whether the parser refuses the document or skips the entity,
        // what counts is that the file's text appears nowhere.
        rig.Parse(doc);
        EXPECT_THAT(rig.content->Text(), Not(HasSubstr("TOPSECRET"))) << name;
        // Messages are checked too, since an error that quoted the content would disclose it just
        // as well.
        for (const auto& report : rig.errors->reports) EXPECT_THAT(report.message, Not(HasSubstr("TOPSECRET")));
    }
}

}  // namespace
}  // namespace ostrel::test
