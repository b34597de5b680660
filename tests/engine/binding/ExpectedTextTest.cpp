// How a message names what a content model would have taken: names as the
// document's namespace declarations in scope let it write them, wildcards
// in words, and the ways the content may go on or end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedContent.h"
#include "NamespaceScope.h"

namespace ostrel::test {
namespace {

using binding::ContentFacts;
using binding::ExpectedChild;
using binding::NamespaceScope;

// Each row gives the declarations in scope, the namespace asked about and the spelling wanted; the
// local name is `item` in every row.
struct NameCase {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> declared;  // prefix, namespace; outermost first
    std::u16string uri;
    std::u16string spelled;
};

class NamespaceScopeTest : public ::testing::TestWithParam<NameCase> {};

// Only declarations still in force may lend a prefix. In prefix_taken_inside, `a` is bound to
// urn:a and then to urn:b, so writing a:item would name the wrong namespace, and the answer falls
// back to the braced form {urn:a}item. With `x` also bound to urn:a, that prefix is still usable
// and gives x:item.
TEST_P(NamespaceScopeTest, NamesAsTheDocumentWouldWriteThem) {
    NamespaceScope scope;
    // Bound in row order, so a later pair with the same prefix hides the earlier one.
    for (const auto& [prefix, uri] : GetParam().declared) scope.Bind(prefix, uri);
    EXPECT_EQ(scope.NameOf(GetParam().uri, u"item"), GetParam().spelled);
}

// The closing lambda makes the row's name part of the test's name, so names must be unique and
// keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scopes, NamespaceScopeTest,
    ::testing::Values(
        NameCase{"no_namespace", {}, u"", u"item"}, NameCase{"default_namespace", {{u"", u"urn:a"}}, u"urn:a", u"item"},
        NameCase{"prefixed", {{u"a", u"urn:a"}}, u"urn:a", u"a:item"},
        NameCase{"undeclared_namespace", {{u"a", u"urn:a"}}, u"urn:b", u"{urn:b}item"},
        // An inner declaration takes the prefix for another namespace.
        NameCase{"prefix_taken_inside", {{u"a", u"urn:a"}, {u"a", u"urn:b"}}, u"urn:a", u"{urn:a}item"},
        NameCase{
            "outer_prefix_still_free", {{u"x", u"urn:a"}, {u"a", u"urn:a"}, {u"a", u"urn:b"}}, u"urn:a", u"x:item"},
        // No namespace cannot be written without a prefix under a default one.
        NameCase{"no_namespace_under_a_default", {{u"", u"urn:a"}}, u"", u"{}item"},
        NameCase{"default_undeclared_again", {{u"", u"urn:a"}, {u"", u""}}, u"", u"item"},
        NameCase{"xml_namespace", {}, u"http://www.w3.org/XML/1998/namespace", u"xml:item"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unbind takes off only the latest binding of a prefix: `a` means urn:a, then urn:b, then urn:a
// again, which leaves urn:b with no prefix.
TEST(NamespaceScopeTest, AnEndedDeclarationNoLongerCounts) {
    NamespaceScope scope;
    scope.Bind(u"a", u"urn:a");
    scope.Bind(u"a", u"urn:b");
    scope.Unbind(u"a");
    EXPECT_EQ(scope.NameOf(u"urn:a", u"item"), u"a:item");
    EXPECT_EQ(scope.NameOf(u"urn:b", u"item"), u"{urn:b}item");
}

// A row with `mayEnd` set also wants the end of the content offered as a choice.
struct ExpectedCase {
    const char* name;
    std::vector<ExpectedChild> expected;
    bool mayEnd;
    std::u16string text;
};

// An element in no namespace, which the empty scope used below writes as its bare local name.
// Callers pass literals, so the text outlives any view of it.
ExpectedChild Element(std::u16string_view local) { return {ExpectedChild::Kind::Element, u"", local}; }

class ExpectedTextTest : public ::testing::TestWithParam<ExpectedCase> {};

TEST_P(ExpectedTextTest, SaysWhatWouldHaveFitted) {
    ContentFacts facts;
    // Without this flag the list is not used: the last test fills `expected`, leaves the flag
    // alone and wants empty text.
    facts.expectedKnown = true;
    facts.expected = GetParam().expected;
    facts.mayEnd = GetParam().mayEnd;
    EXPECT_EQ(binding::ExpectedText(facts, NamespaceScope()), GetParam().text);
}

// Two names more than the ten a message lists, hence "and 2 more". They must all differ, since a
// repeated name is listed once.
const std::vector<ExpectedChild> kTwelve = {Element(u"a"), Element(u"b"), Element(u"c"), Element(u"d"),
                                            Element(u"e"), Element(u"f"), Element(u"g"), Element(u"h"),
                                            Element(u"i"), Element(u"j"), Element(u"k"), Element(u"l")};

// The wording follows the number of distinct choices: `b` given twice reads "expected b", not
// "expected one of". The end joins a single name with " or " but follows a list after a comma.
INSTANTIATE_TEST_SUITE_P(
    Models, ExpectedTextTest,
    ::testing::Values(
        ExpectedCase{"one", {Element(u"b")}, false, u"expected b"},
        ExpectedCase{"one_or_the_end", {Element(u"b")}, true, u"expected b or no more elements"},
        ExpectedCase{"several", {Element(u"b"), Element(u"c")}, false, u"expected one of: b, c"},
        ExpectedCase{
            "several_or_the_end", {Element(u"b"), Element(u"c")}, true, u"expected one of: b, c, or no more elements"},
        ExpectedCase{"the_end_only", {}, true, u"expected no more elements"},
        ExpectedCase{"named_once", {Element(u"b"), Element(u"b")}, false, u"expected b"},
        ExpectedCase{"the_first_ten", kTwelve, false, u"expected one of: a, b, c, d, e, f, g, h, i, j, and 2 more"},
        ExpectedCase{"wildcards",
                     {{ExpectedChild::Kind::AnyElement, u"", u""},
                      {ExpectedChild::Kind::AnyOfNamespace, u"urn:x", u""},
                      {ExpectedChild::Kind::AnyOfNamespace, u"", u""},
                      {ExpectedChild::Kind::AnyNotOfNamespace, u"urn:x", u""}},
                     false,
                     u"expected one of: any element, any element in namespace 'urn:x', any element in no "
                     u"namespace, any element in a namespace other than 'urn:x'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A model that cannot tell adds nothing to the message.
TEST(ExpectedTextTest, NothingWhenTheModelCannotTell) {
    // `expectedKnown` keeps its default here, so the `b` in the list must not reach the message.
    ContentFacts facts;
    facts.expected = {Element(u"b")};
    EXPECT_TRUE(binding::ExpectedText(facts, NamespaceScope()).empty());
}

}  // namespace
}  // namespace ostrel::test
