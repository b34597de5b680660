// One GET within its bounds, against a real server on 127.0.0.1: what
// arrives, and each way a transfer is refused, with the reason it gives.
#include <chrono>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestFiles.h"
#include "HttpTransfer.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;
using ostrel::HttpGet;
using ostrel::TransferLimits;
using ::testing::HasSubstr;

// The empty braces stand for default limits and no cancel hook. Both paths must give the same
// body, and the redirect target is an absolute http URL, so the scheme stays the same.
TEST(HttpTransferTest, ADocumentArrivesWholeAndRedirectsOnTheSameSchemeAreFollowed) {
    LocalHttpServer server;
    server.Serve("/a.xsd", "<schema/>");
    server.Redirect("/moved.xsd", server.Url("/a.xsd"));
    for (const char* path : {"/a.xsd", "/moved.xsd"}) {
        const Transfer transfer = HttpGet(server.Url(path), {}, {});
        EXPECT_TRUE(transfer.ok) << path << ": " << transfer.failure;
        EXPECT_EQ(transfer.body, "<schema/>") << path;
    }
}

// One case: prepare sets up the server's answer for /doc before the request, and reason is a part
// of the failure text, not the whole of it.
struct Refusal {
    const char* name;
    std::function<void(LocalHttpServer&)> prepare;
    TransferLimits limits;
    const char* reason;
};

TEST(HttpTransferTest, EachBoundRefusesTheTransferWithItsReason) {
    const TransferLimits small{10'000ms, 60'000ms, 1000};
    const Refusal refusals[] = {
        {"announced length over the limit", [](LocalHttpServer& s) { s.ServeLarge("/doc", 1001, true); }, small,
         "larger than the limit of 1000 bytes"},
        {"unannounced body over the limit", [](LocalHttpServer& s) { s.ServeLarge("/doc", 5000, false); }, small,
         "larger than the limit of 1000 bytes"},
        {"just over the default 16 MiB",
         [](LocalHttpServer& s) { s.ServeLarge("/doc", (16u << 20) + 1, false); },
         {},
         "larger than the limit of 16 MiB"},
        {"redirect to file:",
         [](LocalHttpServer& s) { s.Redirect("/doc", "file:///etc/passwd"); },
         {},
         "a redirect to another scheme was refused"},
        {"redirect to https",
         [](LocalHttpServer& s) { s.Redirect("/doc", "https" + s.Url("/x").substr(4)); },
         {},
         "a redirect to another scheme was refused"},
        {"endless redirects",
         [](LocalHttpServer& s) { s.Redirect("/doc", s.Url("/doc")); },
         {},
         "redirected more than 5 times"},
        {"missing document", [](LocalHttpServer&) {}, {}, "HTTP status 404"},
    };
    // A new server for each case keeps one case's answer for /doc from serving the next.
    for (const Refusal& refusal : refusals) {
        LocalHttpServer server;
        refusal.prepare(server);
        const Transfer transfer = HttpGet(server.Url("/doc"), refusal.limits, {});
        EXPECT_FALSE(transfer.ok) << refusal.name;
        EXPECT_THAT(transfer.failure, HasSubstr(refusal.reason)) << refusal.name;
    }
}

TEST(HttpTransferTest, ASilentServerTimesOutWithinTheLimit) {
    LocalHttpServer server;
    server.NeverAnswer("/doc");
    const auto started = std::chrono::steady_clock::now();
    // Both times are far below the 5 seconds allowed, which leaves room for a slow machine.
    const Transfer transfer = HttpGet(server.Url("/doc"), {1000ms, 300ms, 1000}, {});
    EXPECT_FALSE(transfer.ok);
    EXPECT_THAT(transfer.failure, HasSubstr("timed out"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s * kTimeScale);
}

// The limits are long enough that a timeout could not end the transfer within the bound, so a
// quick end must come from the cancel. Time runs from the moment the hook first asked to stop, not
// from the start. The ASSERT has to come first, because CancelledAt() is empty if the hook never
// saw a request, and it is dereferenced next.
TEST(HttpTransferTest, CancelStopsATransferThatWouldWaitLong) {
    LocalHttpServer server;
    server.NeverAnswer("/doc");
    CancelAtRequest cancel(server);
    const Transfer transfer = HttpGet(server.Url("/doc"), {10'000ms, 60'000ms, 1000}, cancel.Hook());
    ASSERT_TRUE(cancel.CancelledAt()) << "the transfer ended before the server had its request: " << transfer.failure;
    EXPECT_LT(std::chrono::steady_clock::now() - *cancel.CancelledAt(), 10s * kTimeScale) << "from the cancel";
    EXPECT_FALSE(transfer.ok);
    EXPECT_THAT(transfer.failure, HasSubstr("cancelled"));
}

// The first two URLs have a scheme other than http or https. The third has an accepted scheme but
// a raw space, which a valid URL carries only as %20.
TEST(HttpTransferTest, OnlyWellFormedHttpAndHttpsUrlsAreTried) {
    for (const char* url : {"ftp://127.0.0.1/x.xsd", "file:///etc/passwd", "http://127.0.0.1/a b.xsd"})
        EXPECT_FALSE(HttpGet(url, {}, {}).ok) << url;
}

}  // namespace
}  // namespace ostrel::test
