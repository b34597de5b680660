// libxml2 is loaded when its functions are first needed: a run that names
// no catalog and resolves no reference does without it (and without the
// cost of loading it at every start), and the first call that needs it
// loads it.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "Locations.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

bool LibXml2Loaded() {
    void* library = ::dlopen("libxml2.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (library) ::dlclose(library);
    return library != nullptr;
}

TEST(LibXml2Test, LoadedWhenFirstNeededNotBefore) {
    // Each test runs in a process of its own under ctest; run together with
    // others, an earlier test may have loaded it already.
    if (LibXml2Loaded()) GTEST_SKIP() << "libxml2 was loaded by an earlier test of this process";
    TXMLFileReader reader;
    reader.Silent = true;
    const RunOutcome outcome = ValidateAndReport(reader, Example("valid.xml"), Example("FileMapping.xsd"));
    EXPECT_EQ(outcome.Verdict, RunVerdict::Valid);
    EXPECT_FALSE(LibXml2Loaded()) << "a run without catalogs or references loaded libxml2";

    EXPECT_EQ(ResolveUrl("http://example.org/a/b.xsd", "../c.xsd"), "http://example.org/c.xsd");
    EXPECT_TRUE(LibXml2Loaded());
}

}  // namespace
}  // namespace ostrel::test
