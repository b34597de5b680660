// What the parser library makes when it is first asked for, instead of at
// its initialisation, gives the answers it gave when it was made up front:
// the first time, from several threads at once, and every time after.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::test {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

// Strict IANA mode for the test's scope: the library's setting is global.
class StrictIanaNames {
public:
    StrictIanaNames() { xc::XMLPlatformUtils::strictIANAEncoding(true); }
    ~StrictIanaNames() { xc::XMLPlatformUtils::strictIANAEncoding(false); }
    StrictIanaNames(const StrictIanaNames&) = delete;
    StrictIanaNames& operator=(const StrictIanaNames&) = delete;
};

bool MakesTranscoderFor(std::u16string_view encoding) {
    const std::u16string name(encoding);
    xc::XMLTransService::Codes code = xc::XMLTransService::Ok;
    const std::unique_ptr<xc::XMLTranscoder> transcoder(
        xc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(name.c_str(), code, 1024));
    return transcoder != nullptr && code == xc::XMLTransService::Ok;
}

struct EncodingCase {
    std::u16string_view name;
    bool registered;  // an IANA name, spelt as IANA registers it
};

// Names IANA registers (an alias, a name the library transcodes itself, names
// only ICU knows) and names the library or ICU know that IANA does not, or not
// in that spelling: all of them have transcoders outside strict mode.
const EncodingCase kEncodingCases[] = {
    {u"UTF-8", true},     {u"latin2", true},  {u"csISOLatin2", true}, {u"KOI8-R", true},
    {u"Shift_JIS", true}, {u"UTF8", false},   {u"LATIN2", false},     {u"ibm-912", false},
};

bool StrictAnswersRight() {
    for (const EncodingCase& row : kEncodingCases)
        if (MakesTranscoderFor(row.name) != row.registered) return false;
    return true;
}

TEST(FirstUse, StrictIanaModeAcceptsExactlyTheRegisteredNames) {
    for (const EncodingCase& row : kEncodingCases) {
        SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
        EXPECT_TRUE(MakesTranscoderFor(row.name));
        const StrictIanaNames strict;
        EXPECT_EQ(MakesTranscoderFor(row.name), row.registered);
        EXPECT_EQ(MakesTranscoderFor(row.name), row.registered) << "asked a second time";
    }
}

// Each test runs in a process of its own under CTest: here the registry of
// names is first asked for by several threads at once.
TEST(FirstUse, StrictIanaNamesAskedFirstByThreadsAtOnce) {
    const StrictIanaNames strict;
    std::vector<char> answers(4, false);
    {
        std::vector<std::jthread> threads;
        for (char& answer : answers) threads.emplace_back([&answer] { answer = StrictAnswersRight(); });
    }
    for (const char answer : answers) EXPECT_TRUE(answer);
}

}  // namespace
}  // namespace ostrel::test
