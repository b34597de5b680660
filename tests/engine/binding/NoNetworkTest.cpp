// The parser library as linked from its archive, without its network
// library: a remote location that got past the engine's own refusals
// still reaches nothing.
#include <gtest/gtest.h>

#include <memory>

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLURL.hpp>  // and its MalformedURLException

namespace {

TEST(NoNetworkTest, ParserLibraryRefusesRemoteLocationsItself) {
    for (const char16_t* location : {u"http://127.0.0.1:9/schema.xsd", u"ftp://127.0.0.1:9/schema.xsd"}) {
        const xercesc::XMLURL url(location);
        try {
            const std::unique_ptr<xercesc::BinInputStream> stream(url.makeNewStream());
            ADD_FAILURE() << "a stream was opened";
        } catch (const xercesc::MalformedURLException& refusal) {
            EXPECT_EQ(refusal.getCode(), xercesc::XMLExcepts::URL_UnsupportedProto);
        } catch (const xercesc::XMLException& other) {
            ADD_FAILURE() << "the network was tried, code " << other.getCode();
        }
    }
}

}  // namespace
