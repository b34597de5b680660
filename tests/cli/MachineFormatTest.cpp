// The whole-run formats (json, sarif, junit), each parsed back and checked
// for the structure its readers rely on, on one run over a valid, an
// invalid (with warnings), a malformed and an unreadable file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <memory>

#include "CheckFixtures.h"
#include "com/WideText.h"
#include "OstrelVersion.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

using nlohmann::json;

// An attribute value the schema refuses, which the refusal quotes: every
// character that needs escaping somewhere, and one beyond ASCII.
constexpr const char* kAwkwardValue = R"(a<b&"c'é)";
// A file name just as awkward, for the places that carry names.
constexpr const char* kTangledName = R"(tangled <&"é>.xml)";

// Valid but for the action; the doubled attribute list gives two warnings.
constexpr std::string_view kTangled = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE FileMapping [
<!ATTLIST FileMapping note CDATA #IMPLIED>
<!ATTLIST FileMapping note CDATA #IMPLIED>
]>
<FileMapping version="1.0">
  <Mapping id="conf" action="a&lt;b&amp;&quot;c&apos;é"><Source>a.conf</Source><Target>etc/a.conf</Target></Mapping>
</FileMapping>
)";

// The tests match results to files by position in this list, so a change of order must be carried
// into the expected verdicts and the indexes 0 to 3 used below.
const std::vector<std::string> kFiles = {"valid.xml", kTangledName, "malformed.xml", "missing.xml"};

class MachineFormatTest : public ::testing::Test {
protected:
    // Adds the awkward file to the fixtures' folder before any run. Nothing here writes
    // missing.xml, which has to stay absent for the exit code and the failure checks to hold.
    MachineFormatTest() { fixtures_.Write(kTangledName, kTangled); }

    // One run over kFiles (and `more` after them) in the given format.
    ProgramResult Run(const std::string& format, const std::vector<std::string>& more = {}) const {
        // With -j 2 the results must still come in the order of the arguments, as the tests look
        // them up by index.
        std::vector<std::string> arguments = {"--format=" + format, "-j", "2", "-s", "FileMapping.xsd"};
        arguments.insert(arguments.end(), kFiles.begin(), kFiles.end());
        arguments.insert(arguments.end(), more.begin(), more.end());
        ProgramResult result = RunCheck(arguments, fixtures_.Folder());
        // Two files are invalid as well, but the unreadable one decides the exit code. The checks
        // here are EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(result.exitCode, 2) << "a file could not be read";
        // Standard output holds the document only.
        EXPECT_NE(result.errors.find("cannot read 'missing.xml'"), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find("valid, "), std::string::npos) << "the summary: " << result.errors;
        return result;
    }

    CheckFixtures fixtures_;
};

// Gives the first message of that kind, or null when there is none. The pointer leads into
// `messages` and is good only while the document that owns it lives.
const json* MessageWithKind(const json& messages, std::string_view kind) {
    for (const json& message : messages)
        if (message.at("kind") == kind) return &message;
    return nullptr;
}

TEST_F(MachineFormatTest, JsonGivesEveryFileInArgumentOrder) {
    const json document = json::parse(Run("json").output);
    EXPECT_EQ(document.at("tool").at("name"), "ostrel-check");
    EXPECT_EQ(document.at("tool").at("version"), OSTREL_VERSION);
    EXPECT_EQ(document.at("schemas"), json::array({"FileMapping.xsd"}));

    const json& files = document.at("files");
    // Guards the loop, which indexes kFiles and verdicts by the same number.
    ASSERT_EQ(files.size(), 4u);
    // A malformed file was read and found wanting, so it is "invalid"; "failed" is kept for the
    // one that could not be read.
    const std::vector<std::string> verdicts = {"valid", "invalid", "invalid", "failed"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].at("name"), kFiles[i]);
        EXPECT_EQ(files[i].at("verdict"), verdicts[i]) << kFiles[i];
        // The member has to be present for all files, null unless the file failed: at() throws
        // when a key is missing.
        EXPECT_EQ(files[i].at("failureReason").is_null(), verdicts[i] != "failed") << kFiles[i];
    }
    EXPECT_TRUE(files[0].at("messages").empty());
    EXPECT_TRUE(files[3].at("messages").empty());
    EXPECT_NE(files[3].at("failureReason").get<std::string>().find("cannot read 'missing.xml'"), std::string::npos);

    const json& tangled = files[1].at("messages");
    // One error for the action and two warnings for the doubled attribute list.
    ASSERT_EQ(tangled.size(), 3u);
    const json* error = MessageWithKind(tangled, "error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->at("line"), 7);
    EXPECT_GT(error->at("column").get<int>(), 1) << "validation errors carry their column";
    EXPECT_TRUE(error->at("code").is_number_integer());
    const std::string path = error->at("elementPath");
    EXPECT_TRUE(path.starts_with("/FileMapping/Mapping")) << path;
    EXPECT_TRUE(error->at("text").get<std::string>().starts_with(path + ": "));
    // The value is compared after both escapings are undone: the program read a&lt;b as a<b, and
    // the JSON parser took the backslash off the quote.
    EXPECT_NE(error->at("text").get<std::string>().find(kAwkwardValue), std::string::npos) << error->at("text");
    ASSERT_NE(MessageWithKind(tangled, "warning"), nullptr);
    EXPECT_EQ(MessageWithKind(tangled, "warning")->at("line"), 4);

    const json* fatal = MessageWithKind(files[2].at("messages"), "fatal-error");
    ASSERT_NE(fatal, nullptr);
    EXPECT_EQ(fatal->at("line"), 7);
    EXPECT_EQ(fatal->at("column"), 3);
}

// An empty list fails the size check and then makes at(0) throw, which ends the test instead of
// reading past the end. The reference returned points into `holder`.
const json& OnlyLocation(const json& holder) {
    const json& locations = holder.at("locations");
    EXPECT_EQ(locations.size(), 1u);
    return locations.at(0).at("physicalLocation");
}

TEST_F(MachineFormatTest, SarifHasTheMembersCodeScanningNeeds) {
    // Its invalid.xml is passed by absolute path and lies outside the folder the program runs in,
    // so one run shows both relative and absolute URIs.
    const CheckFixtures elsewhere;  // a folder outside the working folder
    const json document = json::parse(Run("sarif", {elsewhere.Path("invalid.xml")}).output);
    EXPECT_EQ(document.at("version"), "2.1.0");
    ASSERT_EQ(document.at("runs").size(), 1u);
    const json& run = document.at("runs").at(0);
    EXPECT_EQ(run.at("tool").at("driver").at("name"), "ostrel-check");
    EXPECT_EQ(run.at("tool").at("driver").at("version"), OSTREL_VERSION);

    // Counted by URI, since results of different files share one flat list. Those of malformed.xml
    // go through the general checks of the loop but into neither count.
    std::size_t tangledResults = 0;
    std::size_t outsideResults = 0;
    for (const json& result : run.at("results")) {
        EXPECT_TRUE(result.at("ruleId").get<std::string>().starts_with("0xC00C")) << result.at("ruleId");
        EXPECT_TRUE(result.at("level") == "error" || result.at("level") == "warning");
        EXPECT_FALSE(result.at("message").at("text").get<std::string>().empty());
        const json& place = OnlyLocation(result);
        EXPECT_GE(place.at("region").at("startLine").get<int>(), 1);
        EXPECT_GE(place.at("region").at("startColumn").get<int>(), 1);
        const std::string uri = place.at("artifactLocation").at("uri");
        // The name as percent-encoded UTF-8: the space is %20, < is %3C, & is %26, the quote %22,
        // é the two bytes %C3%A9, and > is %3E.
        if (uri == "tangled%20%3C%26%22%C3%A9%3E.xml") {
            ++tangledResults;
            EXPECT_EQ(place.at("artifactLocation").at("uriBaseId"), "%SRCROOT%");
        } else if (uri.starts_with("file:///") && uri.ends_with("/invalid.xml")) {
            ++outsideResults;
            EXPECT_FALSE(place.at("artifactLocation").contains("uriBaseId")) << "an absolute URI stands alone";
        }
    }
    // The same three messages the JSON format gives for this file; the six of invalid.xml match
    // the six lines of the gnu format.
    EXPECT_EQ(tangledResults, 3u);
    EXPECT_EQ(outsideResults, 6u);
    EXPECT_TRUE(run.at("originalUriBaseIds").at("%SRCROOT%").at("uri").get<std::string>().starts_with("file:///"));

    ASSERT_EQ(run.at("invocations").size(), 1u);
    const json& invocation = run.at("invocations").at(0);
    EXPECT_EQ(invocation.at("executionSuccessful"), false);
    // The unreadable file has no finding of its own to list, so it is told as a notification of
    // the run, which also counts as not successful.
    ASSERT_EQ(invocation.at("toolExecutionNotifications").size(), 1u);
    const json& notification = invocation.at("toolExecutionNotifications").at(0);
    EXPECT_EQ(notification.at("level"), "error");
    EXPECT_EQ(OnlyLocation(notification).at("artifactLocation").at("uri"), "missing.xml");
}

// JUnit read back with the parser, as a CI server reads it.
class JunitReader {
public:
    // The input source reads the caller's buffer without copying it. Parsing is finished before
    // the constructor returns, so `text` need not outlive it.
    explicit JunitReader(const std::string& text) {
        parser_.setDoNamespaces(true);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "junit");
        parser_.parse(source);
        // No error handler is set, so the count is what reveals a document that is not well
        // formed.
        EXPECT_EQ(parser_.getErrorCount(), 0u);
    }

    // Null when the root has no such child. The elements handed out belong to the parser's
    // document, so they must not be used after the reader is gone.
    const xercesc::DOMElement* Suite() const {
        return Child(parser_.getDocument()->getDocumentElement(), u"testsuite");
    }

    // Looks at direct children alone and passes over text between them. A null parent gives an
    // empty list, so lookups can be chained without a check at each step. The comparison needs
    // XMLCh to be char16_t.
    static std::vector<const xercesc::DOMElement*> Children(const xercesc::DOMElement* parent,
                                                            std::u16string_view name) {
        std::vector<const xercesc::DOMElement*> found;
        for (const xercesc::DOMElement* child = parent ? parent->getFirstElementChild() : nullptr; child;
             child = child->getNextElementSibling())
            if (std::u16string_view(child->getTagName()) == name) found.push_back(child);
        return found;
    }

    static const xercesc::DOMElement* Child(const xercesc::DOMElement* parent, std::u16string_view name) {
        const auto found = Children(parent, name);
        return found.empty() ? nullptr : found.front();
    }

    // The element must not be null. An absent attribute reads as an empty string, the same as an
    // empty one.
    static std::string Attribute(const xercesc::DOMElement* element, const char16_t* name) {
        return ToNarrow(element->getAttribute(name));
    }

    static std::string Text(const xercesc::DOMElement* element) { return ToNarrow(element->getTextContent()); }

private:
    mutable xercesc::XercesDOMParser parser_;  // its document getter is not const
};

TEST_F(MachineFormatTest, JunitIsOneSuiteWithACasePerFile) {
    const std::string output = Run("junit").output;
    // The program takes file names, so the report is saved first and then checked against the
    // JUnit schema by the program itself.
    const std::string reportPath = fixtures_.Write("report.xml", output);
    const ProgramResult check = RunCheck({"-s", std::string(OSTREL_FIXTURES_DIR) + "/formats/junit.xsd", reportPath});
    EXPECT_EQ(check.exitCode, 0) << check.output << output;

    const JunitReader reader(output);
    const xercesc::DOMElement* suite = reader.Suite();
    ASSERT_NE(suite, nullptr) << output;
    // All four files are tests; the awkward and the malformed one are failures, the missing one an
    // error, and the valid one adds to neither.
    EXPECT_EQ(JunitReader::Attribute(suite, u"tests"), "4");
    EXPECT_EQ(JunitReader::Attribute(suite, u"failures"), "2");
    EXPECT_EQ(JunitReader::Attribute(suite, u"errors"), "1");

    const auto cases = JunitReader::Children(suite, u"testcase");
    ASSERT_EQ(cases.size(), 4u);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(JunitReader::Attribute(cases[i], u"name"), kFiles[i]);
    EXPECT_EQ(cases[0]->getFirstElementChild(), nullptr) << "a valid file passes";

    const xercesc::DOMElement* tangled = JunitReader::Child(cases[1], u"failure");
    ASSERT_NE(tangled, nullptr);
    // The message counts errors alone, though the text below it also carries the two warnings.
    EXPECT_EQ(JunitReader::Attribute(tangled, u"message"), "INVALID (1 error)");
    const std::vector<std::string> lines = LinesOf(JunitReader::Text(tangled));
    ASSERT_EQ(lines.size(), 3u) << "the warnings go with the error";
    EXPECT_TRUE(lines[2].starts_with(std::string(kTangledName) + ":7:")) << lines[2];
    // Reading the report undoes one level of escaping; a value escaped twice would still show
    // entities here and not be found.
    EXPECT_NE(lines[2].find(kAwkwardValue), std::string::npos) << lines[2];

    // As in JSON, malformed is a fault of the file and so a failure, while a file that cannot be
    // read is an error.
    EXPECT_NE(JunitReader::Child(cases[2], u"failure"), nullptr);
    const xercesc::DOMElement* missing = JunitReader::Child(cases[3], u"error");
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(JunitReader::Attribute(missing, u"message").find("cannot read 'missing.xml'"), std::string::npos);
}

// Validation errors point at their column, as compilers' messages do.
TEST(GnuColumnTest, ValidationErrorsGiveLineAndColumn) {
    const CheckFixtures fixtures;
    const ProgramResult result = RunCheck({"--format=gnu", "-s", "FileMapping.xsd", "invalid.xml"}, fixtures.Folder());
    const std::vector<std::string> lines = LinesOf(result.output);
    ASSERT_EQ(lines.size(), 6u) << result.output;
    // The second message is used: its path names the second Mapping by position, [2], and the
    // attribute by @.
    EXPECT_TRUE(lines[1].starts_with("invalid.xml:8:35: error: /FileMapping/Mapping[2]/@action: ")) << lines[1];
}

}  // namespace
}  // namespace ostrel::test
