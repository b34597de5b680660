// Locations in a fetched document taken against its URL.
#include <gtest/gtest.h>

#include "Locations.h"

namespace ostrel::test {
namespace {

struct Case {
    const char* reference;
    const char* resolved;
};

TEST(LocationsTest, ReferencesAreTakenAgainstTheBase) {
    const char* base = "http://example.org/schemas/v1/main.xsd?x=1";
    const Case cases[] = {
        {"types.xsd", "http://example.org/schemas/v1/types.xsd"},
        {"./parts/a.xsd", "http://example.org/schemas/v1/parts/a.xsd"},
        {"../common/c.xsd", "http://example.org/schemas/common/c.xsd"},
        {"../../../../up.xsd", "http://example.org/up.xsd"},
        {"/root.xsd", "http://example.org/root.xsd"},
        {"//other.org/o.xsd", "http://other.org/o.xsd"},
        {"https://secure.org/s.xsd", "https://secure.org/s.xsd"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"a.xsd?v=2", "http://example.org/schemas/v1/a.xsd?v=2"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.resolved) << c.reference;
}

// Catalogs look identifiers up in this form: a rewrite prefix followed by
// dot segments must not match the prefix.
TEST(LocationsTest, DotSegmentsAreTakenOutOfHierarchicalLocations) {
    const Case cases[] = {
        {"http://example.org/pkg/../../etc/passwd", "http://example.org/etc/passwd"},
        {"http://example.org/pkg/%2e%2e/%2E%2E/x.dtd", "http://example.org/x.dtd"},
        {"http://example.org/pkg/./sub/../x.dtd?q=1", "http://example.org/pkg/x.dtd?q=1"},
        {"file:///usr/share/xml/../../../proc/self/cwd/x", "file:///proc/self/cwd/x"},
        {"file:/usr/share/./x.dtd", "file:/usr/share/x.dtd"},
        {"/usr/share/xml/pkg/../../x.dtd", "/usr/share/x.dtd"},
        {"http://example.org/pkg/x.dtd", "http://example.org/pkg/x.dtd"},
        {"http://example.org", "http://example.org"},
        {"http://example.org/pkg/..%2F..%2Fx.dtd", "http://example.org/pkg/..%2F..%2Fx.dtd"},
        {"urn:x:../y", "urn:x:../y"},
        {"../relative/x.dtd", "../relative/x.dtd"},
        {"-//Ostrel//DTD Note 1.0//EN", "-//Ostrel//DTD Note 1.0//EN"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutDotSegments(c.reference), c.resolved) << c.reference;
}

TEST(LocationsTest, OnlyHttpAndHttpsAreFetchable) {
    EXPECT_TRUE(IsFetchableUrl("http://h/x.xsd"));
    EXPECT_TRUE(IsFetchableUrl("HTTPS://h/x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("ftp://h/x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("file:///x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("http:x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("x.xsd"));
}

}  // namespace
}  // namespace ostrel::test
