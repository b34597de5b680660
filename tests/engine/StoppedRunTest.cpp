// A run stopped at any point of its work ends as stopped, frees everything
// it took and leaves its reader to give the next run the verdict an
// unstopped run gives. The stops come at known points of the run's own
// work, never after a delay:
// - a cancel at each ask of the run's cancel hook in turn, with the
//   parser's memory asking at every request it serves, so that the k-th ask
//   is the k-th place where a request can fail;
// - the memory limit, set at steps from nothing up to what the run needs;
// - the element hook of the reader refusing each element in turn.
// LeakSanitizer, in the sanitizer build, looks for leaks after each row;
// open files are counted after each stop.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LeakCheck.h"
#include "MessageRecorder.h"
#include "PooledMemory.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

const std::string kFolder = std::string(OSTREL_FIXTURES_DIR) + "/every-component";
const std::string kSchema = kFolder + "/shop.xsd";

std::size_t OpenFiles() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// The parser's memory asks the cancel hook at every request while this lives.
class AskingAtEveryRequest {
public:
    AskingAtEveryRequest() { binding::PooledMemory::AskCancelAtEveryRequest(true); }
    ~AskingAtEveryRequest() { binding::PooledMemory::AskCancelAtEveryRequest(false); }
    AskingAtEveryRequest(const AskingAtEveryRequest&) = delete;
    AskingAtEveryRequest& operator=(const AskingAtEveryRequest&) = delete;
};

struct StopCase {
    const char* name;
    const char* document;
    // Whether the reader holds the schema already, so that every stop
    // lands in the document's check rather than in the schema's load.
    bool schemaHeld;
};

constexpr StopCase kLoadAndValidDocument{"LoadAndValidDocument", "book.xml", false};
constexpr StopCase kInvalidDocument{"InvalidDocument", "book-errors.xml", true};

// Runs of one document against the schema set, on fresh readers.
class StoppedRuns {
public:
    explicit StoppedRuns(const StopCase& stopCase)
        : stopCase_(stopCase), document_(kFolder + "/" + stopCase.document) {}

    const std::string& Document() const { return document_; }

    template <class Reader = TXMLFileReader>
    std::unique_ptr<Reader> NewReader() const {
        auto reader = std::make_unique<Reader>();
        reader->Silent = true;
        if (stopCase_.schemaHeld) ValidateAndReport(*reader, document_, kSchema);
        return reader;
    }

    // A run whose cancel hook says yes from its `stopAt`-th ask on (0:
    // never); `asks` counts every ask.
    RunOutcome RunCancelledAt(TXMLFileReader& reader, std::uint64_t stopAt, std::uint64_t& asks) const {
        RunRequest request;
        request.DocumentPath = document_;
        request.SchemaPaths = {kSchema};
        request.Hooks.CancelRequested = [&asks, stopAt] { return ++asks >= stopAt && stopAt > 0; };
        return ValidateAndReport(reader, request);
    }

    // What the reader gives once nothing stops it, after whatever it went through.
    void ExpectNextRunAsUnstopped(TXMLFileReader& reader, const RunOutcome& unstopped, const std::string& stop) const {
        const RunOutcome next = ValidateAndReport(reader, document_, kSchema);
        EXPECT_EQ(next.Verdict, unstopped.Verdict) << stop;
        EXPECT_EQ(next.Report, unstopped.Report) << stop;
    }

private:
    StopCase stopCase_;
    std::string document_;
};

// The asks of a run are shared out among a few rows, so that the rows of a
// long run can go side by side: a row stops at every ask whose number
// leaves `shard` when divided by `shards`.
struct CancelRows {
    StopCase run;
    std::uint64_t shard;
    std::uint64_t shards;
};

class CancelAtEveryAskTest : public ::testing::TestWithParam<CancelRows> {
protected:
    MessageRecorder boxes;
    const StoppedRuns runs{GetParam().run};
};

TEST_P(CancelAtEveryAskTest, EndsTheRunCleanly) {
    // The system's parser keeps what a stop abandons: the fixes are ours.
    OSTREL_NEEDS_OWN_PARSER();
    const RunOutcome unstopped = ValidateAndReport(*runs.NewReader(), runs.Document(), kSchema);
    ASSERT_NE(unstopped.Verdict, RunVerdict::Failed) << unstopped.Report;
    const std::size_t filesBefore = OpenFiles();
    const AskingAtEveryRequest everyRequest;

    std::uint64_t asksInAll = 0;
    EXPECT_EQ(runs.RunCancelledAt(*runs.NewReader(), 0, asksInAll).Report, unstopped.Report);
    ASSERT_GT(asksInAll, 100u) << "the memory asks at every request";
    for (std::uint64_t stopAt = 1 + GetParam().shard; stopAt <= asksInAll; stopAt += GetParam().shards) {
        const std::string stop = "cancelled at ask " + std::to_string(stopAt) + " of " + std::to_string(asksInAll);
        const auto reader = runs.NewReader();
        std::uint64_t asks = 0;
        const RunOutcome outcome = runs.RunCancelledAt(*reader, stopAt, asks);
        ASSERT_TRUE(outcome.Cancelled) << stop << ": " << outcome.Report.substr(0, 300);
        EXPECT_EQ(outcome.Verdict, RunVerdict::Failed) << stop;
        EXPECT_THAT(outcome.Report, ::testing::StartsWith("Validation of the XML File, ")) << stop;
        runs.ExpectNextRunAsUnstopped(*reader, unstopped, stop);
        ASSERT_EQ(OpenFiles(), filesBefore) << stop;
        if (HasFailure()) return;
    }
    EXPECT_FALSE(LeaksFound());
    EXPECT_TRUE(boxes.shown.empty());
}

// The load and the valid document make some 5,000 asks; the invalid
// document's check alone some 400.
INSTANTIATE_TEST_SUITE_P(Runs, CancelAtEveryAskTest,
                         ::testing::Values(CancelRows{kLoadAndValidDocument, 0, 4},
                                           CancelRows{kLoadAndValidDocument, 1, 4},
                                           CancelRows{kLoadAndValidDocument, 2, 4},
                                           CancelRows{kLoadAndValidDocument, 3, 4},
                                           CancelRows{kInvalidDocument, 0, 1}),
                         [](const ::testing::TestParamInfo<CancelRows>& info) {
                             return std::string(info.param.run.name) + "_" + std::to_string(info.param.shard + 1) +
                                    "of" + std::to_string(info.param.shards);
                         });

class StoppedRunTest : public ::testing::TestWithParam<StopCase> {
protected:
    MessageRecorder boxes;
    const StoppedRuns runs{GetParam()};
};

TEST_P(StoppedRunTest, TheMemoryLimitAtAnyStepEndsTheRunCleanly) {
    OSTREL_NEEDS_OWN_PARSER();
    const RunOutcome unstopped = ValidateAndReport(*runs.NewReader(), runs.Document(), kSchema);
    const std::size_t filesBefore = OpenFiles();
    // Up to 8 MiB, by 8 KiB at first, then by an eighth more each step.
    for (std::uint64_t limit = 8 << 10; limit <= (8 << 20); limit += std::max<std::uint64_t>(8 << 10, limit / 8)) {
        const std::string stop = "memory limit " + std::to_string(limit);
        const auto reader = runs.NewReader();
        reader->MaxMemory = limit;
        const RunOutcome outcome = ValidateAndReport(*reader, runs.Document(), kSchema);
        if (outcome.Verdict == RunVerdict::Failed)
            EXPECT_THAT(outcome.Report, HasSubstr("of memory to ")) << stop << ": " << outcome.Report.substr(0, 300);
        else
            EXPECT_EQ(outcome.Report, unstopped.Report) << stop;
        reader->MaxMemory = 0;
        runs.ExpectNextRunAsUnstopped(*reader, unstopped, stop);
        ASSERT_EQ(OpenFiles(), filesBefore) << stop;
        if (HasFailure()) return;
    }
    EXPECT_FALSE(LeaksFound());
}

// A reader whose element hook refuses the n-th element it is shown while
// validating, as a reader derived for real work may.
class RefusingReader final : public TXMLFileReader {
public:
    int refuseAt = 0;
    int seen = 0;
    void DoValidateElement(TSender) override {
        if (++seen == refuseAt) throw Exception("element refused by the hook");
    }
};

TEST_P(StoppedRunTest, AHandlerThatFailsAtAnyElementEndsTheRunCleanly) {
    const RunOutcome unstopped = ValidateAndReport(*runs.NewReader(), runs.Document(), kSchema);
    const std::size_t filesBefore = OpenFiles();
    RefusingReader counting;
    counting.Silent = true;
    ValidateAndReport(counting, runs.Document(), kSchema);
    ASSERT_GT(counting.seen, 10);
    for (int refuseAt = 1; refuseAt <= counting.seen; ++refuseAt) {
        const std::string stop = "refused at element " + std::to_string(refuseAt);
        const auto reader = runs.NewReader<RefusingReader>();
        reader->refuseAt = refuseAt + reader->seen;
        const RunOutcome outcome = ValidateAndReport(*reader, runs.Document(), kSchema);
        EXPECT_NE(outcome.Verdict, RunVerdict::Valid) << stop;
        EXPECT_THAT(outcome.Report, HasSubstr("The content handler stopped the parse")) << stop;
        runs.ExpectNextRunAsUnstopped(*reader, unstopped, stop);
        ASSERT_EQ(OpenFiles(), filesBefore) << stop;
        if (HasFailure()) return;
    }
    EXPECT_FALSE(LeaksFound());
}

INSTANTIATE_TEST_SUITE_P(Runs, StoppedRunTest, ::testing::Values(kLoadAndValidDocument, kInvalidDocument),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
