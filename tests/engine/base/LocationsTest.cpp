// Paths and URLs: locations in a fetched document taken against its URL,
// catalog identifiers without dot segments, and the local paths of file:
// URLs and of references written in documents. File names are bytes: a
// space, '%', '#', '?' or a byte that is not UTF-8 stays as written.
#include <gtest/gtest.h>

#include "Locations.h"

namespace ostrel::test {
namespace {

// One row of input and expected output. Three tests share it: a reference and its resolved URL, a
// location and its form without dot segments, and a file path and its URI form.
struct Case {
    const char* reference;
    const char* resolved;
};

// ResolveUrl drops the base's query and its last segment, then puts the reference after what is
// left: 'types.xsd' against '/schemas/v1/main.xsd?x=1' gives '/schemas/v1/types.xsd'. A reference
// with a host or a scheme of its own replaces that much of the base.
TEST(LocationsTest, ReferencesAreTakenAgainstTheBase) {
    // The query is here to show that it is not inherited: 'a.xsd?v=2' brings its own, '?v=3' keeps
    // the base's file name and replaces 'x=1', and 'types.xsd' ends up with none.
    const char* base = "http://example.org/schemas/v1/main.xsd?x=1";
    // The base has two directories, so the third and fourth '..' of '../../../../up.xsd' have
    // nothing left to take and are dropped. '%2e%2e' counts as '..', but '%2F' is no separator, so
    // '..%2F..%2Fx.xsd' is one plain segment. An empty segment counts as a segment: in
    // 'x//../y.xsd' the '..' takes the empty one and leaves 'x/y.xsd'. A scheme starts with a
    // letter, so '1a:b.xsd' is a relative name, while './' lets 'a:b.xsd' be one.
    const Case cases[] = {
        {"types.xsd", "http://example.org/schemas/v1/types.xsd"},
        {"./parts/a.xsd", "http://example.org/schemas/v1/parts/a.xsd"},
        {"../common/c.xsd", "http://example.org/schemas/common/c.xsd"},
        {"../../../../up.xsd", "http://example.org/up.xsd"},
        {"../../../..", "http://example.org/"},
        {"/root.xsd", "http://example.org/root.xsd"},
        {"/a/../../r.xsd", "http://example.org/r.xsd"},
        {"//other.org/o.xsd", "http://other.org/o.xsd"},
        {"//other.org/p/../o.xsd", "http://other.org/o.xsd"},
        {"//other.org", "http://other.org/"},
        {"https://secure.org/s.xsd", "https://secure.org/s.xsd"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"a.xsd?v=2", "http://example.org/schemas/v1/a.xsd?v=2"},
        {"?v=3", "http://example.org/schemas/v1/main.xsd?v=3"},
        {"a.xsd#part", "http://example.org/schemas/v1/a.xsd#part"},
        {"a b.xsd", "http://example.org/schemas/v1/a b.xsd"},
        {"a%20b.xsd", "http://example.org/schemas/v1/a%20b.xsd"},
        {"100%.xsd", "http://example.org/schemas/v1/100%.xsd"},
        {"caf\xE9.xsd", "http://example.org/schemas/v1/caf\xE9.xsd"},
        {"x[1].xsd", "http://example.org/schemas/v1/x[1].xsd"},
        {"./a:b.xsd", "http://example.org/schemas/v1/a:b.xsd"},
        {"1a:b.xsd", "http://example.org/schemas/v1/1a:b.xsd"},
        {"%2e%2e/%2E%2E/x.xsd", "http://example.org/x.xsd"},
        {"..%2F..%2Fx.xsd", "http://example.org/schemas/v1/..%2F..%2Fx.xsd"},
        {"x//y.xsd", "http://example.org/schemas/v1/x//y.xsd"},
        {"x//../y.xsd", "http://example.org/schemas/v1/x/y.xsd"},
        {"x/", "http://example.org/schemas/v1/x/"},
        {"%01.xsd", "http://example.org/schemas/v1/%01.xsd"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.resolved) << c.reference;
    // The colons and brackets of an IPv6 host belong to the authority and pass through unchanged,
    // port included.
    EXPECT_EQ(ResolveUrl("http://[::1]:8080/s/m.xsd", "x.xsd"), "http://[::1]:8080/s/x.xsd");
    // The double slash in the base's own directory is kept, not folded into one.
    EXPECT_EQ(ResolveUrl("http://example.org/a//b/m.xsd", "x.xsd"), "http://example.org/a//b/x.xsd");
    // From '/a//b/' one step up removes 'b' and leaves '/a//', with the empty segment still there.
    EXPECT_EQ(ResolveUrl("http://example.org/a//b/m.xsd", "../x.xsd"), "http://example.org/a//x.xsd");
}

// Failure is reported as an empty optional, so a caller has to check the result before using it.
TEST(LocationsTest, AReferenceThatIsNoUrlIsNotResolved) {
    // A port that is not a number, an IPv6 host with no closing bracket and a raw control byte are
    // refused. The escaped form '%01.xsd' does resolve, as the table above shows, because the URL
    // then holds no control byte.
    for (const char* reference : {"//other.org:port/o.xsd", "//[::1/o.xsd", "a\x01.xsd"})
        EXPECT_EQ(ResolveUrl("http://example.org/main.xsd", reference), std::nullopt) << reference;
}

// Catalogs look identifiers up in this form: a rewrite prefix followed by
// dot segments must not match the prefix.
TEST(LocationsTest, DotSegmentsAreTakenOutOfHierarchicalLocations) {
    const Case cases[] = {
        {"http://example.org/pkg/../../etc/passwd", "http://example.org/etc/passwd"},
        {"http://example.org/pkg/%2e%2e/%2E%2E/x.dtd", "http://example.org/x.dtd"},
        {"http://example.org/pkg/%2E./x.dtd", "http://example.org/x.dtd"},
        {"http://example.org/pkg/./sub/../x.dtd?q=1", "http://example.org/pkg/x.dtd?q=1"},
        {"http://example.org/pkg/../x.dtd?a=../b#c/../d", "http://example.org/x.dtd?a=../b#c/../d"},
        {"http://example.org/../../x.dtd", "http://example.org/x.dtd"},
        {"http://example.org/pkg/../..", "http://example.org/"},
        {"http://example.org/pkg//../x.dtd", "http://example.org/pkg/x.dtd"},
        {"http://example.org/a//b/./c", "http://example.org/a//b/c"},
        {"http://example.org/a b/../c d.dtd", "http://example.org/c d.dtd"},
        {"http://example.org/pkg/../caf\xE9.dtd", "http://example.org/caf\xE9.dtd"},
        {"http://example.org/pkg/../100%.dtd", "http://example.org/100%.dtd"},
        {"http://example.org/pkg/../a%20b%2Fc.dtd", "http://example.org/a%20b%2Fc.dtd"},
        {"http://example.org/p:q/../x:y.dtd", "http://example.org/x:y.dtd"},
        {"http://[::1]/pkg/../x.dtd", "http://[::1]/x.dtd"},
        {"//example.org/pkg/../x.dtd", "//example.org/x.dtd"},
        {"file:///usr/share/xml/../../../proc/self/cwd/x", "file:///proc/self/cwd/x"},
        {"file:/usr/share/./x.dtd", "file:/usr/share/x.dtd"},
        {"/usr/share/xml/pkg/../../x.dtd", "/usr/share/x.dtd"},
        {"/..", "/"},
        {"http://example.org/pkg/x.dtd", "http://example.org/pkg/x.dtd"},
        {"http://example.org", "http://example.org"},
        {"http://example.org/pkg/..%2F..%2Fx.dtd", "http://example.org/pkg/..%2F..%2Fx.dtd"},
        {"urn:x:../y", "urn:x:../y"},
        {"../relative/x.dtd", "../relative/x.dtd"},
        {"-//Ostrel//DTD Note 1.0//EN", "-//Ostrel//DTD Note 1.0//EN"},
        {"http://example.org:port/../x.dtd", "http://example.org:port/../x.dtd"},
    };
    // There is no base here: the argument is a whole identifier, and one that cannot be normalized
    // is given back instead of being reported as a failure.
    for (const Case& c : cases) EXPECT_EQ(WithoutDotSegments(c.reference), c.resolved) << c.reference;
}

// A location, the document it was written in, and the local path the two name together. An empty
// base means that the location stands alone.
struct PathCase {
    const char* location;
    const char* base;
    const char* path;
};

// Whether escapes are decoded depends on where the text comes from. A plain path given without a
// base is taken byte for byte, so '/tmp/a%20b#c?.xsd' stays as it is. A file: URL or a reference
// inside a document is decoded, so 'a%20b.xsd' in '/data/main.xsd' is '/data/a b.xsd'.
TEST(LocationsTest, LocalPathsAreTheBytesNamed) {
    // A '%' without two hex digits after it stays, as in '100%.xsd', and so does '%00', since a
    // decoded NUL would end the path early in system calls. '/data/link/../x.xsd' keeps its '..':
    // if 'link' is a symbolic link, removing the pair as text would name another file. A base may
    // be a file: URL itself and is then decoded before the reference is joined to it.
    const PathCase cases[] = {
        {"file:///tmp/a%20b.xsd", "", "/tmp/a b.xsd"},
        {"FILE:///tmp/x.xsd", "", "/tmp/x.xsd"},
        {"file://localhost/tmp/x.xsd", "", "/tmp/x.xsd"},
        {"file:/tmp/x.xsd", "", "/tmp/x.xsd"},
        {"file:///tmp/a#b?c.xsd", "", "/tmp/a#b?c.xsd"},
        {"file:///tmp/caf%E9.xsd", "", "/tmp/caf\xE9.xsd"},
        {"file:///tmp/caf\xE9 x[1].xsd", "", "/tmp/caf\xE9 x[1].xsd"},
        {"file:///tmp/100%.xsd", "", "/tmp/100%.xsd"},
        {"file:///tmp/a%00b.xsd", "", "/tmp/a%00b.xsd"},
        {"/tmp/a%20b#c?.xsd", "", "/tmp/a%20b#c?.xsd"},
        {"a b#c?%41.xsd", "", "a b#c?%41.xsd"},
        {"a%20b.xsd", "/data/main.xsd", "/data/a b.xsd"},
        {"sub/x#1?.xsd", "/data/my dir/main.xsd", "/data/my dir/sub/x#1?.xsd"},
        {"100%.xsd", "/data/main.xsd", "/data/100%.xsd"},
        {"a%00.xsd", "/data/main.xsd", "/data/a%00.xsd"},
        {"../x.xsd", "/data/link/main.xsd", "/data/link/../x.xsd"},
        {"caf\xE9.xsd", "/d\xFF/main.xsd", "/d\xFF/caf\xE9.xsd"},
        {"x.xsd", "file:///data/a%20b/main.xsd", "/data/a b/x.xsd"},
        {"x.xsd", "main.xsd", "x.xsd"},
        {"notes:1.xml", "/data/main.xsd", "/data/notes:1.xml"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(LocalPathOf(c.location, c.base), c.path) << c.location << " in " << c.base;
}

TEST(LocationsTest, APathAsAUriKeepsEveryByteAndReadsBackTheSame) {
    // The space, '#', '?', '%', ':', the brackets and the byte above ASCII are escaped, while '/',
    // '@' and parentheses stand for themselves. Escaping '%' first-hand matters: '%41' in a name
    // becomes '%2541' and so does not read back as 'A'.
    const Case cases[] = {
        {"a b#c?%41:d/caf\xE9 (1)@x.xml", "a%20b%23c%3F%2541%3Ad/caf%E9%20(1)@x.xml"},
        {"/tmp/100%/x[1].xsd", "/tmp/100%25/x%5B1%5D.xsd"},
        {"notes:1.xml", "notes%3A1.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UriPathOf(c.reference), c.resolved) << c.reference;
        // Without the escaped colon 'notes:1.xml' would read as a URI with the scheme 'notes'.
        EXPECT_EQ(SchemeOf(UriPathOf(c.reference)), "") << c.reference;
        // The file: URL is built from an absolute path, so the relative rows get a leading slash
        // for the round trip.
        const std::string absolute = c.reference[0] == '/' ? c.reference : "/" + std::string(c.reference);
        EXPECT_EQ(LocalPathOf(FileUrlOf(absolute)), absolute) << c.reference;
    }
}

TEST(LocationsTest, OnlyALocationWithAnAuthorityIsRemote) {
    const struct {
        const char* location;
        // In lower case whatever the location's own case, and empty when the text before the colon
        // is not a legal scheme: one with a space, a leading digit, a slash or a byte above ASCII.
        const char* scheme;
        bool remote;
    } cases[] = {
        {"http://h/x.xsd", "http", true}, {"HTTPS://h/x.xsd", "https", true},
        {"ftp://h/x.xsd", "ftp", true},   {"http://h:port/x.xsd", "http", true},
        {"file:///x.xsd", "file", false}, {"urn:x:y", "urn", false},
        {"notes:1.xml", "notes", false},  {"c://x.xsd", "c", false},
        {"a b://x.xsd", "", false},       {"1a://x.xsd", "", false},
        {"caf\xE9://x.xsd", "", false},   {"./a://x.xsd", "", false},
        {"//host/x.xsd", "", false},      {"-//Ostrel//DTD Note 1.0//EN", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SchemeOf(c.location), c.scheme) << c.location;
        EXPECT_EQ(IsRemoteLocation(c.location), c.remote) << c.location;
    }
}

TEST(LocationsTest, OnlyHttpAndHttpsAreFetchable) {
    EXPECT_TRUE(IsFetchableUrl("http://h/x.xsd"));
    EXPECT_TRUE(IsFetchableUrl("HTTPS://h/x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("ftp://h/x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("file:///x.xsd"));
    // The scheme alone is not enough; without '//' there is no host to ask.
    EXPECT_FALSE(IsFetchableUrl("http:x.xsd"));
    EXPECT_FALSE(IsFetchableUrl("x.xsd"));
}

}  // namespace
}  // namespace ostrel::test
