/*
 * Checks how COM status codes become exceptions and how the parser objects are created. OleCheck
 * lets success codes through and throws for failures, with text from the pending error description
 * or, if that is unusable, from the status. The tests share state that outlives each of them: the
 * error description, the forced creation failure and the COM apartment, which is already entered
 * when they start. A test that changes one of these has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include "com/ErrorInfo.h"
#include "MSXML6_TLB.h"
#include "com/OleErrors.h"
#include "OstrelParser.h"

namespace {

TEST(OleCheckTest, SuccessPassesThrough) {
    // S_FALSE is a success code too, and callers can still tell it from S_OK because it is
    // returned as it came.
    EXPECT_EQ(OleCheck(S_OK), S_OK);
    EXPECT_EQ(OleCheck(S_FALSE), S_FALSE);
}

struct CheckCase {
    const char* name;
    HRESULT status;
    const char16_t* description;  // null: no error information
    const char* expected;
};

class OleCheckFailure : public ::testing::TestWithParam<CheckCase> {};

TEST_P(OleCheckFailure, RaisesWithTheRightText) {
    const CheckCase& c = GetParam();
    // Removes a description left by earlier code; otherwise the cases without one could pick up a
    // stranger's text.
    ClearErrorInfo();
    if (c.description) SetErrorDescription(c.description);
    try {
        OleCheck(c.status);
        FAIL() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_NE(c.description, nullptr) << "EOleException without a description";
        EXPECT_EQ(e.Message(), c.expected);
        EXPECT_EQ(e.ErrorCode(), c.status);
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), c.expected);
        EXPECT_EQ(e.ErrorCode(), c.status);
    }
    // OleCheck must have used the description up, or the next failure without one would report
    // this old text.
    std::u16string left;
    EXPECT_FALSE(TakeErrorDescription(left)) << "the description is read once";
}

// Spaces, line breaks and full stops are cut from the end only: "a. b" keeps its inner one. " .
// \t" is empty after trimming, so the status supplies the text. An unknown status is shown as
// eight hex digits.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OleCheckFailure,
    ::testing::Values(CheckCase{"description_trimmed", E_FAIL, u"Bad thing happened. \r\n..", "Bad thing happened"},
                      CheckCase{"description_kept_inside", E_FAIL, u"a. b", "a. b"},
                      CheckCase{"no_description_known_status", E_UNEXPECTED, nullptr, "Catastrophic failure"},
                      CheckCase{"blank_description", E_NOINTERFACE, u" . \t", "No such interface supported"},
                      CheckCase{"no_description_unknown_status", MakeStatus(0x80001234), nullptr,
                                "OLE error 80001234"}),
    [](const auto& info) { return info.param.name; });

TEST(OleErrorsTest, InterfaceCastErrorText) { EXPECT_EQ(EIntfCastError().Message(), "Interface not supported"); }

TEST(OleErrorsTest, ExceptionKindsShareOneBase) {
    // EXPECT_THROW also accepts derived types, so each line checks one step up the hierarchy.
    EXPECT_THROW(throw EOleException("x", E_FAIL), EOleSysError);
    EXPECT_THROW(throw EOleSysError("x", E_FAIL), EOleError);
    EXPECT_THROW(throw EIntfCastError(), Exception);
}

TEST(CreationTest, CreatesBothParserObjects) {
    EXPECT_TRUE(CreateSAXXMLReader60());
    EXPECT_TRUE(CreateXMLSchemaCache60());
}

TEST(CreationTest, SeamMakesCreationFailAsIfNotInstalled) {
    // The forced failure lasts until it is set back to S_OK. That happens on both paths, and
    // before FAIL, which returns from the test.
    SetCreationFailure(REGDB_E_CLASSNOTREG);
    try {
        CreateSAXXMLReader60();
        SetCreationFailure(S_OK);
        FAIL() << "creation succeeded";
    } catch (const EOleSysError& e) {
        SetCreationFailure(S_OK);
        EXPECT_EQ(e.Message(), "Class not registered");
        EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG);
    }
    EXPECT_TRUE(CreateXMLSchemaCache60()) << "the seam is lifted";
}

TEST(CreationTest, NeedsTheApartment) {
    CoUninitialize();
    void* object = nullptr;
    // The status is kept and judged later, so that the apartment is entered again first; the tests
    // that follow need it.
    const HRESULT status =
        CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_INPROC_SERVER, IID_IVBSAXXMLReader, &object);
    // S_OK rather than S_FALSE shows that the apartment had really been left.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(status, CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
}

TEST(CreationTest, UnknownClassAndNestedInitialisation) {
    void* object = nullptr;
    // An interface's identifier stands in the place of a class, and no class is registered under
    // it.
    EXPECT_EQ(CoCreateInstance(IID_IVBSAXLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    // S_FALSE means already initialised, but the call still counts and needs its own
    // CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    EXPECT_TRUE(CreateSAXXMLReader60()) << "the outer pair still holds";
}

TEST(CreationTest, QueryInterfaceOfParserObjects) {
    auto reader = CreateSAXXMLReader60();
    void* object = nullptr;
    EXPECT_EQ(reader->QueryInterface(IID_IDispatch, &object), S_OK);
    // A successful QueryInterface hands over a reference, which the caller has to release.
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(reader->QueryInterface(IID_IXMLDOMSchemaCollection2, &object), E_NOINTERFACE);
    // The variable still held the released pointer from the first query, so null here shows that a
    // refusal overwrites it.
    EXPECT_EQ(object, nullptr);
}

}  // namespace
