/*
 * Validates a document whose reads start to fail part way, and checks that the run ends as failed
 * with the system's reason in its report. A guard installs a replacement read function for its
 * lifetime; that function picks out the document by inode and passes other reads through, so the
 * schema still loads. Its state is static because the hook is a plain function, so only one guard
 * may live at a time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"
#include "FileInput.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// While it lives, reads of one file give its first few bytes and then fail
// as a failing disk does; other files read as usual.
class FailingReads {
public:
    explicit FailingReads(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        failingInode = status.st_ino;
        served = false;
        // Installed last, so that the first read through it finds the inode and flag already set.
        binding::SetReadCallForTesting(&Read);
    }
    ~FailingReads() { binding::SetReadCallForTesting(nullptr); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

private:
    static ssize_t Read(int descriptor, void* buffer, std::size_t bytes) {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || status.st_ino != failingInode)
            return ::read(descriptor, buffer, bytes);
        // The first read returns at most 64 real bytes, so the failure comes after the document
        // has begun to arrive, not at its start.
        if (!served) {
            served = true;
            return ::read(descriptor, buffer, std::min<std::size_t>(bytes, 64));
        }
        errno = EIO;
        return -1;
    }
    static inline ino_t failingInode = 0;
    static inline bool served = false;
};

TEST(FileInputTest, ReadErrorInTheDocumentFailsTheRunWithTheSystemsReason) {
    MessageRecorder boxes;
    TXMLFileReader reader;
    reader.Silent = true;
    const std::string document = Example("valid.xml");
    const FailingReads failing(document);
    const RunOutcome result = ValidateAndReport(reader, document, Example("FileMapping.xsd"));
    EXPECT_EQ(result.Verdict, RunVerdict::Failed);
    EXPECT_THAT(result.Report, HasSubstr("The XML file '" + document + "' could not be read: Input/output error"));
    // Rules out both verdicts, since "INVALID" contains "VALID" too.
    EXPECT_THAT(result.Report, Not(HasSubstr("VALID")));
    EXPECT_THAT(result.Failure.Text, HasSubstr("could not be read: Input/output error"));
    EXPECT_TRUE(reader.DocumentUnread);
}

}  // namespace
}  // namespace ostrel::test
