// The parser library's SAX reader knows a feature by its name in any ASCII
// case, whether the name is the library's own constant or a copy of it, and
// refuses a name it does not know.
#include <gtest/gtest.h>

#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace ostrel::test {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

std::unique_ptr<xc::SAX2XMLReader> NewReader() {
    return std::unique_ptr<xc::SAX2XMLReader>(xc::XMLReaderFactory::createXMLReader());
}

std::u16string Upper(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    return text;
}

// Features from the start, the middle and the end of the reader's list.
const XMLCh* const kFeatures[] = {
    xc::XMLUni::fgSAX2CoreNameSpaces,         xc::XMLUni::fgSAX2CoreNameSpacePrefixes,
    xc::XMLUni::fgXercesSchemaFullChecking,   xc::XMLUni::fgXercesLoadSchema,
    xc::XMLUni::fgXercesCalculateSrcOfs,      xc::XMLUni::fgXercesDisableDefaultEntityResolution,
    xc::XMLUni::fgXercesHandleMultipleImports,
};

TEST(ReaderFeature, SetAndReadByTheConstantOrAnyCopyOfItsName) {
    for (const XMLCh* feature : kFeatures) {
        const std::u16string copy(feature);
        const std::u16string upper = Upper(copy);
        SCOPED_TRACE(std::string(copy.begin(), copy.end()));
        const std::unique_ptr<xc::SAX2XMLReader> reader = NewReader();
        for (const bool value : {true, false, true}) {
            reader->setFeature(feature, value);
            EXPECT_EQ(reader->getFeature(copy.c_str()), value);
            EXPECT_EQ(reader->getFeature(upper.c_str()), value);
            reader->setFeature(upper.c_str(), !value);
            EXPECT_EQ(reader->getFeature(feature), !value);
            reader->setFeature(copy.c_str(), value);
            EXPECT_EQ(reader->getFeature(feature), value);
        }
    }
}

// Setting one feature by its constant changes that feature only.
TEST(ReaderFeature, OneFeatureSetLeavesTheOthers) {
    for (const XMLCh* feature : kFeatures) {
        const std::unique_ptr<xc::SAX2XMLReader> reader = NewReader();
        bool before[std::size(kFeatures)];
        for (std::size_t i = 0; i < std::size(kFeatures); ++i) before[i] = reader->getFeature(kFeatures[i]);
        const bool flipped = !reader->getFeature(feature);
        reader->setFeature(feature, flipped);
        for (std::size_t i = 0; i < std::size(kFeatures); ++i)
            EXPECT_EQ(reader->getFeature(kFeatures[i]), kFeatures[i] == feature ? flipped : before[i]);
    }
}

TEST(ReaderFeature, UnknownNameIsRefused) {
    const std::unique_ptr<xc::SAX2XMLReader> reader = NewReader();
    const std::u16string near = std::u16string(xc::XMLUni::fgXercesLoadSchema) + u"x";
    EXPECT_THROW(reader->setFeature(near.c_str(), true), xc::SAXNotRecognizedException);
    EXPECT_THROW(reader->getFeature(near.c_str()), xc::SAXNotRecognizedException);
    EXPECT_THROW(reader->setFeature(u"", true), xc::SAXNotRecognizedException);
}

}  // namespace
}  // namespace ostrel::test
