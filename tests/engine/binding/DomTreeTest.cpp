// The parser's DOM, in which it reads schema documents: nodes of every class
// it makes, the common ones reached by a shortcut and the others by the
// general way, link into a tree, move within it and leave it the same way.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ostrel::test {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

constexpr char16_t kNamespace[] = u"urn:ostrel:test";

// A DOM document is given back through release() and not through delete. That frees the nodes it
// made as well, so pointers to them must not outlive it.
struct DocumentRelease {
    void operator()(xc::DOMDocument* document) const { document->release(); }
};
using Document = std::unique_ptr<xc::DOMDocument, DocumentRelease>;

Document NewDocument() {
    // The document comes with its root element 't:root' already in place; the null argument means
    // no document type.
    xc::DOMImplementation* implementation = xc::DOMImplementationRegistry::getDOMImplementation(u"Core");
    return Document(implementation->createDocument(kNamespace, u"t:root", nullptr));
}

// Building a string from a null pointer is undefined, so null gets a text of its own, which also
// keeps it apart from an empty value in a failure message.
std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }

// A label for failure messages and a function that makes a new node of that kind. The node belongs
// to the document passed in and has no parent yet.
struct ChildKind {
    const char* name;
    std::function<xc::DOMNode*(xc::DOMDocument&)> make;
};

// The two numbers in the second entry are the element's line and column. That overload and the
// plain one give elements of different classes, which is why both are listed.
const ChildKind kChildKinds[] = {
    {"element with a namespace", [](xc::DOMDocument& d) { return d.createElementNS(kNamespace, u"t:a"); }},
    {"element with its place in the file",
     [](xc::DOMDocument& d) { return d.createElementNS(kNamespace, u"t:a", 3, 7); }},
    {"element without one", [](xc::DOMDocument& d) { return d.createElement(u"a"); }},
    {"text", [](xc::DOMDocument& d) { return d.createTextNode(u"words"); }},
    {"CDATA section", [](xc::DOMDocument& d) { return d.createCDATASection(u"<raw>"); }},
    {"comment", [](xc::DOMDocument& d) { return d.createComment(u"note"); }},
    {"processing instruction", [](xc::DOMDocument& d) { return d.createProcessingInstruction(u"pi", u"x"); }},
};

// Three children of one kind, put in as last, first and middle child, under
// a parent element of each class: the links both ways, then taken out.
TEST(DomTree, ChildrenOfEveryKindLinkMoveAndLeave) {
    const Document document = NewDocument();
    // The parents cover the same three ways to make an element as the child table, so each kind of
    // child is tried under each of them.
    xc::DOMElement* parents[] = {document->createElementNS(kNamespace, u"t:p"),
                                 document->createElementNS(kNamespace, u"t:p", 2, 5), document->createElement(u"p")};
    for (xc::DOMElement* parent : parents) {
        for (const ChildKind& kind : kChildKinds) {
            SCOPED_TRACE(kind.name);
            // The last child goes in first and the others are put in front of it: the list grows
            // from [last] to [first, last] to [first, middle, last]. This covers appending to an
            // empty parent, inserting at the front and inserting between two nodes.
            xc::DOMNode* last = parent->appendChild(kind.make(*document));
            xc::DOMNode* first = parent->insertBefore(kind.make(*document), last);
            xc::DOMNode* middle = parent->insertBefore(kind.make(*document), last);
            EXPECT_EQ(parent->getFirstChild(), first);
            EXPECT_EQ(parent->getLastChild(), last);
            EXPECT_EQ(first->getNextSibling(), middle);
            EXPECT_EQ(middle->getNextSibling(), last);
            // The ends of the list must read as null from outside, whatever the tree keeps in its
            // links internally.
            EXPECT_EQ(last->getNextSibling(), nullptr);
            EXPECT_EQ(last->getPreviousSibling(), middle);
            EXPECT_EQ(first->getPreviousSibling(), nullptr);
            for (xc::DOMNode* child : {first, middle, last}) {
                EXPECT_EQ(child->getParentNode(), parent);
                EXPECT_EQ(child->getOwnerDocument(), document.get());
            }

            // removeChild hands back the unlinked node, and release() frees it. The order matters,
            // because releasing a node that still has a parent throws.
            parent->removeChild(middle)->release();
            EXPECT_EQ(first->getNextSibling(), last);
            EXPECT_EQ(last->getPreviousSibling(), first);
            parent->removeChild(first)->release();
            EXPECT_EQ(parent->getFirstChild(), last);
            // With 'first' gone the remaining node is both ends of the list, so it must have no
            // neighbour on either side.
            EXPECT_EQ(last->getPreviousSibling(), nullptr);
            parent->removeChild(last)->release();
            // The parent has to be empty again, as the next kind of child is put into the same
            // one.
            EXPECT_FALSE(parent->hasChildNodes());
        }
    }
}

// An attribute's value is read from its children, whichever classes they are.
TEST(DomTree, AttributeValuesOfEveryClassReadFromTheirChildren) {
    const Document document = NewDocument();
    xc::DOMElement* element = document->createElementNS(kNamespace, u"t:e", 4, 1);
    xc::DOMAttr* attributes[] = {document->createAttributeNS(kNamespace, u"t:n"), document->createAttribute(u"m")};
    for (xc::DOMAttr* attribute : attributes) {
        // setValue leaves one text child, and the next line adds a second. The value is then both
        // joined: 'one' and ' two' give 'one two'.
        attribute->setValue(u"one");
        attribute->appendChild(document->createTextNode(u" two"));
        // createAttribute gives no namespace and the getter returns null, so such an attribute is
        // attached by its plain name.
        if (attribute->getNamespaceURI())
            element->setAttributeNodeNS(attribute);
        else
            element->setAttributeNode(attribute);
        EXPECT_EQ(Text(attribute->getValue()), u"one two");
        EXPECT_EQ(attribute->getOwnerElement(), element);
        EXPECT_EQ(attribute->getFirstChild()->getParentNode(), attribute);
    }
    // Read back through the element this time, by local name 'n' without the prefix, to show that
    // the lookup finds the same joined value.
    EXPECT_EQ(Text(element->getAttributeNS(kNamespace, u"n")), u"one two");
    EXPECT_EQ(Text(element->getAttribute(u"m")), u"one two");
}

// A tree moved under another parent is unlinked from the first one.
TEST(DomTree, SubtreeMovedToAnotherParentLeavesTheFirst) {
    const Document document = NewDocument();
    xc::DOMElement* root = document->getDocumentElement();
    xc::DOMElement* from = document->createElementNS(kNamespace, u"t:from");
    xc::DOMElement* to = document->createElement(u"to");
    root->appendChild(from);
    root->appendChild(to);
    // Built with its text inside before it is attached, so that the move concerns a subtree and
    // not a lone node.
    xc::DOMElement* moved = document->createElementNS(kNamespace, u"t:moved", 6, 3);
    moved->appendChild(document->createTextNode(u"inside"));
    from->appendChild(moved);
    // Appending a node that already has a parent moves it; no removeChild call is needed first.
    to->appendChild(moved);
    EXPECT_FALSE(from->hasChildNodes());
    EXPECT_EQ(moved->getParentNode(), to);
    EXPECT_EQ(Text(moved->getTextContent()), u"inside");
    // The text of the whole tree holds the word once. If 'from' still held the subtree as well,
    // this would read 'insideinside'.
    EXPECT_EQ(Text(root->getTextContent()), u"inside");
}

}  // namespace
}  // namespace ostrel::test
