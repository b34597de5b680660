// A small HTTP server for fetch tests, on 127.0.0.1 at a port the system
// picks, on threads of its own. Each path has a canned answer: a document,
// a redirect, a large body, or silence (the connection is accepted and the
// request read, and nothing is ever sent back). It counts the requests, so
// a test can tell whether a run used the network. Unknown paths get 404.
// Making one sets no_proxy to 127.0.0.1, so that requests to it never go
// through a proxy the environment names, in this process or its children.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ostrel::test {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Serve(std::string path, std::string body);
    void Redirect(std::string path, std::string location);
    // `bytes` of filler; `announced` says whether a Content-Length is sent.
    void ServeLarge(std::string path, std::uint64_t bytes, bool announced);
    void NeverAnswer(std::string path);

    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(std::string_view path) const;
    int Requests() const { return requests_; }

    // Closes every connection and the listening socket; the port refuses
    // connections from then on. Called by the destructor when not before.
    void Stop();

private:
    struct Canned {
        enum class Kind { Document, Redirect, Large, Silence } kind = Kind::Document;
        std::string text;  // the body, or the redirect's target
        std::uint64_t bytes = 0;
        bool announced = true;
    };
    void Accept();
    void Handle(int connection);
    void Reply(int connection, const std::string& path);
    bool WaitReadable(int descriptor);

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Canned> answers_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
    bool stopped_ = false;
};

// A cancel hook that asks to stop once the server has received a request:
// the cancel then lands while the transfer waits for its answer, however
// fast or slow the machine, and its time is noted for the bound that
// follows it.
class CancelAtRequest {
public:
    explicit CancelAtRequest(const LocalHttpServer& server) : server_(server) {}

    // For the transfer or the run, asked on one thread at a time; this
    // object must outlive its use.
    std::function<bool()> Hook() {
        return [this] {
            if (!cancelledAt_ && server_.Requests() > 0) cancelledAt_ = std::chrono::steady_clock::now();
            return cancelledAt_.has_value();
        };
    }
    // When the hook first asked to stop; nothing while it has not.
    std::optional<std::chrono::steady_clock::time_point> CancelledAt() const { return cancelledAt_; }

private:
    const LocalHttpServer& server_;
    std::optional<std::chrono::steady_clock::time_point> cancelledAt_;
};

}  // namespace ostrel::test
