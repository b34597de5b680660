// The window during a long run: it keeps its event loop, shows how far the
// run has come, and ends the run at once when the user cancels it, however
// the user does that.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "RunStatus.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

// Element e has a simple type, which allows no attributes, so bad='1' is an error while any number
// of plain e elements is valid.
constexpr char kOpenSchema[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
    "<xs:element name='r'><xs:complexType><xs:sequence>"
    "<xs:element name='e' type='xs:string' minOccurs='0' maxOccurs='unbounded'/>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

// One error first, then many small valid elements: about 5 MB, which the
// run tells of in many steps, so that it can be held at a quarter and at
// half of it.
void WriteLongDocument(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<r><e bad='1'/>";
    const std::string block = [] {
        std::string text;
        for (int i = 0; i < 10'000; ++i) text += "<e>item</e>\n";
        return text;
    }();
    for (int i = 0; i < 40; ++i) out << block;
    out << "</r>";
}

// Holds the window's run on its parser thread until the test, on the
// window's thread, lets it go on: however fast the machine, the run is
// still at that point of its progress when the test acts on it.
class RunHold {
public:
    struct Point {
        RunProgress progress;
        int number = 0;  // 1 for the run's first hold
    };

    // Parser thread: waits here until Release. A run the test never
    // releases goes on after a while, so that the test fails instead of hanging.
    void HoldAt(const RunProgress& progress) {
        std::unique_lock locked(lock_);
        held_ = Point{progress, ++holds_};
        if (!released_.wait_for(locked, kPatience, [this] { return !held_; })) held_.reset();
    }
    // Window thread: where the run is held, if it is.
    std::optional<Point> Held() const {
        const std::lock_guard locked(lock_);
        return held_;
    }
    void Release() {
        {
            const std::lock_guard locked(lock_);
            held_.reset();
        }
        released_.notify_all();
    }

private:
    static constexpr auto kPatience = std::chrono::seconds(30);
    mutable std::mutex lock_;
    std::condition_variable released_;
    std::optional<Point> held_;
    int holds_ = 0;
};

// Used on /proc/self/task, where each entry is a thread of this process, to see that a run's
// thread has ended.
std::size_t EntriesIn(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// The files in `folder` that this process holds open. Other descriptors
// come and go with the toolkit, so a run's
// files are looked for by name.
std::vector<std::string> OpenFilesIn(const std::filesystem::path& folder) {
    // The slash keeps a neighbour such as /tmp/ab from matching the folder /tmp/a. The path is
    // made canonical because the links under /proc/self/fd name resolved paths.
    const std::string prefix = std::filesystem::weakly_canonical(folder).string() + "/";
    std::vector<std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can be closed between the listing and this call; the error code makes such
        // an entry be skipped instead of throwing.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix)) open.push_back(target);
    }
    return open;
}

// What a timer set before the click saw while the run went on.
struct SeenDuringRun {
    int ticks = 0;
    std::vector<int> barValues;  // while the bar was shown
    bool controlsLocked = true;  // boxes, "..." and menu items all disabled
    QString buttonText;
    QString statusText;
    qint64 cancelledAtMs = -1;
    RunProgress heldAt;                     // where the run was when it was cancelled
    std::vector<std::string> openAtCancel;  // files of the test's folder open when it cancelled
};

class LongRunTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        files = new ScratchDir;
        document = files->PathOf("long.xml");
        WriteLongDocument(document);
        schema = files->Write("open.xsd", kOpenSchema);
    }
    static void TearDownTestSuite() {
        delete files;
        files = nullptr;
    }

    // The Validate button is left out on purpose: during a run it is the Cancel button and has to
    // stay usable.
    bool ControlsLocked() const {
        return !window.edXMLFile->isEnabled() && !window.edXMLSchemaFile->isEnabled() &&
               !window.sbOpenXMLFile->isEnabled() && !window.sbOpenXMLSchemaFile->isEnabled() &&
               !window.miOpenXMLFile1->isEnabled() && !window.miOpenXMLSchemaFile1->isEnabled() &&
               !window.miFetchRemoteSchemas1->isEnabled();
    }

    // Validates the long document, held when a quarter of it is read and
    // again at half of it. A timer set before the click watches the window:
    // it notes the bar at the first hold and lets the run go on; at the
    // second, once the bar has risen, it cancels with `cancel`.
    SeenDuringRun RunAndCancel(const std::function<void()>& cancel) {
        RunHold hold;
        int holdsPassed = 0;  // parser thread only
        window.ExtraRunHooks.OnProgress = [&](const RunProgress& told) {
            if (told.Stage != RunProgress::RunStage::ReadingDocument || holdsPassed == 2) return;
            if (told.BytesRead * 4 < told.TotalBytes * (holdsPassed + 1)) return;
            ++holdsPassed;
            hold.HoldAt(told);
        };
        SeenDuringRun seen;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!window.Validating() || seen.cancelledAtMs >= 0) return;
            ++seen.ticks;
            seen.controlsLocked = seen.controlsLocked && ControlsLocked();
            seen.buttonText = window.bbtValidate->text();
            const std::optional<RunHold::Point> held = hold.Held();
            if (!held || !window.statusBar()->isVisible()) return;
            const int shown = window.RunProgressBox->Bar()->value();
            if (held->number == 1) {
                seen.barValues.push_back(shown);
                hold.Release();
                return;
            }
            // The window shows the second hold's share at its next tick.
            if (shown <= seen.barValues.front() || seen.ticks < 5) return;
            seen.barValues.push_back(shown);
            seen.statusText = window.RunProgressBox->Text()->text();
            seen.heldAt = held->progress;
            seen.cancelledAtMs = clock.elapsed();
            seen.openAtCancel = OpenFilesIn(files->path());
            cancel();
            hold.Release();
        });
        watch.start();
        clock.start();
        Validate(Q(document), Q(schema));
        endedAtMs = clock.elapsed();
        window.ExtraRunHooks = {};
        return seen;
    }

    static ScratchDir* files;
    static std::string document;
    static std::string schema;
    // Started just before the run; the cancel and the end are both read from it, so their
    // difference is the time the cancel took.
    QElapsedTimer clock;
    qint64 endedAtMs = 0;
};

ScratchDir* LongRunTest::files = nullptr;
std::string LongRunTest::document;
std::string LongRunTest::schema;

// One way for a user to cancel. closesTheWindow decides whether the test then waits for the window
// to go or starts another run in it.
struct CancelWay {
    const char* name;
    std::function<void(TOstrelMain&)> cancel;
    bool closesTheWindow;
};

class CancelWayTest : public LongRunTest, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(CancelWayTest, EndsTheRunAtOnceWithWhatItFound) {
    const std::size_t threads = EntriesIn("/proc/self/task");

    const SeenDuringRun seen = RunAndCancel([&] { GetParam().cancel(window); });

    ASSERT_GE(seen.cancelledAtMs, 0) << "the run ended before the bar was seen rising";
    EXPECT_GT(seen.heldAt.TotalBytes, seen.heldAt.BytesRead) << "cancelled while the document was read";
    EXPECT_GE(seen.ticks, 5) << "the event loop kept turning";
    EXPECT_TRUE(seen.controlsLocked) << "nothing that changes the run can be used during it";
    EXPECT_EQ(seen.buttonText, QStringLiteral("Cancel"));
    EXPECT_TRUE(seen.statusText.startsWith(QStringLiteral("Reading the XML file: "))) << seen.statusText.toStdString();
    EXPECT_LT(endedAtMs - seen.cancelledAtMs, 100 * kTimeScale) << "from the cancel to the run's end";

    const QString report = Shown();
    EXPECT_TRUE(report.startsWith(Q("Validation of the XML File, " + document + ", was cancelled after " +
                                    std::to_string(seen.heldAt.BytesRead) + " of ")))
        << report.left(200).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("; 1 errors found so far:"))) << report.left(200).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("/r/e/@bad")));
    EXPECT_FALSE(report.contains(QStringLiteral("VALID")));
    EXPECT_FALSE(window.statusBar()->isVisible());
    EXPECT_EQ(seen.openAtCancel, std::vector{std::filesystem::canonical(document).string()}) << "the run reads it";
    EXPECT_EQ(OpenFilesIn(files->path()), std::vector<std::string>{}) << "the document and schema are closed";
    // The parser thread frees the run's tables after handing its outcome over.
    QTRY_COMPARE_WITH_TIMEOUT(EntriesIn("/proc/self/task"), threads, static_cast<int>(2000 * kTimeScale));

    if (GetParam().closesTheWindow) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        return;
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.bbtValidate->text(), QStringLiteral("Validate"));
    EXPECT_TRUE(window.edXMLFile->isEnabled() && window.miOpenXMLFile1->isEnabled());
    // A new run can start straight away.
    Validate(Q(Example("valid.xml")), Q(Example("FileMapping.xsd")));
    EXPECT_EQ(Shown(), AsShown(ReferenceReport(Example("valid.xml"), Example("FileMapping.xsd"))));
}

// The first two ways must leave the window open and the last two must close it. The name becomes
// part of the test's name, where googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, CancelWayTest,
    ::testing::Values(
        CancelWay{"CancelButton", [](TOstrelMain& w) { QTest::mouseClick(w.bbtValidate, Qt::LeftButton); }, false},
        CancelWay{"EscapeKey", [](TOstrelMain& w) { QTest::keyClick(w.meDetail, Qt::Key_Escape); }, false},
        CancelWay{"ExitMenuItem", [](TOstrelMain& w) { w.miExit1->trigger(); }, true},
        CancelWay{"WindowClosed", [](TOstrelMain& w) { w.close(); }, true}),
    [](const ::testing::TestParamInfo<CancelWay>& info) { return std::string(info.param.name); });

// A cancel while "Loading the schema" is shown ends the run at once, as
// cancelled, instead of when the schema is loaded.
TEST_F(WindowTest, CancelWhileTheSchemaLoadsEndsTheRunAtOnce) {
    ScratchDir dir;
    const std::string schema = dir.Write("slow.xsd", SlowLoadingSchema(30'000));
    const std::string document = dir.Write("doc.xml", "<r/>");
    // The load asks for a cancel as it builds the schema, thousands of times
    // for this one: the run is held in the load at its eighth ask.
    RunHold hold;
    bool reading = false;  // parser thread only, as is `asks`
    int asks = 0;
    window.ExtraRunHooks.OnProgress = [&](const RunProgress& told) {
        reading = reading || told.Stage == RunProgress::RunStage::ReadingDocument;
    };
    window.ExtraRunHooks.CancelRequested = [&] {
        if (!reading && ++asks == 8) hold.HoldAt({});
        return false;
    };
    QElapsedTimer clock;
    qint64 cancelledAtMs = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.Validating() || cancelledAtMs >= 0 || !hold.Held() || !window.statusBar()->isVisible()) return;
        if (!window.RunProgressBox->Text()->text().startsWith(QStringLiteral("Loading the schema"))) return;
        cancelledAtMs = clock.elapsed();
        QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
        hold.Release();
    });
    watch.start();
    clock.start();
    Validate(Q(document), Q(schema));
    const qint64 endedAtMs = clock.elapsed();

    ASSERT_GE(cancelledAtMs, 0) << "the run ended before its schema load was seen";
    EXPECT_LT(endedAtMs - cancelledAtMs, 100 * kTimeScale) << "from the cancel to the run's end";
    EXPECT_EQ(Shown(), AsShown("Validation of the XML File, " + document +
                               ", was cancelled after 0 of 4 bytes; "
                               "0 errors found so far:\r\n\r\n"));
    EXPECT_FALSE(window.statusBar()->isVisible());
    EXPECT_EQ(window.bbtValidate->text(), QStringLiteral("Validate"));
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        // False lets the event go on to the widget, so counting does not change what is shown.
        return false;
    }
};

using ShortRunTest = WindowTest;

TEST_F(ShortRunTest, ShowsNoProgressAndTheSameReport) {
    ShowCounter counter;
    // Installed before the run, so that even a brief showing is counted, which a look at isVisible
    // afterwards would miss.
    window.statusBar()->installEventFilter(&counter);
    Validate(Q(Example("invalid.xml")), Q(Example("FileMapping.xsd")));
    EXPECT_EQ(counter.shown, 0);
    EXPECT_EQ(Shown(), AsShown(ReferenceReport(Example("invalid.xml"), Example("FileMapping.xsd"))));
    EXPECT_EQ(window.bbtValidate->text(), QStringLiteral("Validate"));
}

TEST_F(LongRunTest, ALargeFontWidensTheWindowToTheWholeProgressText) {
    QFont large = window.font();
    large.setPixelSize(28);
    window.setFont(large);
    // Both start false, so the test also fails if the run ends before the callback is reached.
    bool wholeText = false;
    bool barInside = false;
    RunAndCancel([&] {
        QLabel* text = window.RunProgressBox->Text();
        // As the window is once the text it was just given is laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A label narrower than its size hint has no room for its whole text.
        wholeText = text->width() >= text->sizeHint().width();
        // A widget's position is relative to its parent, so the bar is mapped to the window's
        // coordinates first. An empty bar is refused, since it would show nothing.
        const QRect bar(window.RunProgressBox->Bar()->mapTo(&window, QPoint(0, 0)),
                        window.RunProgressBox->Bar()->size());
        barInside = window.rect().contains(bar) && !bar.isEmpty();
        // RunAndCancel leaves the cancelling to its callback; without this call the run would go
        // on to the end of the document.
        window.CancelValidation();
    });
    EXPECT_TRUE(wholeText) << "the progress text is not cut off";
    EXPECT_TRUE(barInside);
}

struct StatusCase {
    const char* name;
    RunProgress progress;
    int elapsedMs;
    const char* expected;
};

class RunStatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RunStatusTextTest, SaysTheStageTheShareAndTheTime) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(RunStatusText(c.progress, std::chrono::milliseconds(c.elapsedMs)), QString::fromUtf8(c.expected));
}

// The cases fix the rounding and the units. Seconds are cut, so 1500 ms gives 1 s; a megabyte is
// 1,000,000 bytes, so 12,345,678 gives 12.3; and 65,000 ms is 60 + 5 seconds, shown as 1:05 min.
// The schema stage shows no share, only the time.
INSTANTIATE_TEST_SUITE_P(
    Stages, RunStatusTextTest,
    ::testing::Values(
        StatusCase{"LoadingSchema", {RunProgress::RunStage::LoadingSchema, 0, 0}, 1500, "Loading the schema, 1 s"},
        StatusCase{"Reading",
                   {RunProgress::RunStage::ReadingDocument, 12'345'678, 141'000'000},
                   3200,
                   "Reading the XML file: 12.3 of 141.0 MB, 3 s"},
        StatusCase{"Minutes",
                   {RunProgress::RunStage::ReadingDocument, 1'000'000'000, 1'000'000'000},
                   65'000,
                   "Reading the XML file: 1000.0 of 1000.0 MB, 1:05 min"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
