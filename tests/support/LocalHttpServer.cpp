/*
 * Answers HTTP requests on loopback from a table of canned answers keyed by path. One thread
 * accepts connections and starts another for each, which reads a request up to its empty line,
 * counts it, looks up the path and replies before closing. The mutex guards the table, so answers
 * can be added while the server runs. Stopping writes one byte to a pipe that is never read back:
 * it wakes the threads waiting in poll, so that they can be joined before the descriptors are
 * closed.
 */
#include "LocalHttpServer.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrel::test {
namespace {

// send may take only part of the data, so the loop drops what went out and goes on with the rest.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would end the
// test process.
bool SendAll(int connection, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// For "GET /a.xsd HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 give
// "/a.xsd". Without two spaces the path is empty.
std::string PathOfRequest(const std::string& request) {
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return {};
    return request.substr(start + 1, end - start - 1);
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    ::setenv("no_proxy", "127.0.0.1", 1);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    // getsockname has replaced the 0 with the chosen port. It is stored before the acceptor
    // starts, and Url builds on it.
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

void LocalHttpServer::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // Makes a second call, such as the destructor's after an explicit Stop, return before it
        // joins or closes anything twice.
        if (stopped_) return;
        stopped_ = true;
    }
    (void)!::write(stopPipe_[1], "x", 1);
    // The acceptor is joined first: after that nothing adds to connections_, so the loop can walk
    // it without the lock.
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LocalHttpServer::Serve(std::string path, std::string body) {
    const std::lock_guard lock(mutex_);
    answers_[std::move(path)] = {Canned::Kind::Document, std::move(body), 0, true};
}

void LocalHttpServer::Redirect(std::string path, std::string location) {
    const std::lock_guard lock(mutex_);
    answers_[std::move(path)] = {Canned::Kind::Redirect, std::move(location), 0, true};
}

void LocalHttpServer::ServeLarge(std::string path, std::uint64_t bytes, bool announced) {
    const std::lock_guard lock(mutex_);
    answers_[std::move(path)] = {Canned::Kind::Large, {}, bytes, announced};
}

void LocalHttpServer::NeverAnswer(std::string path) {
    const std::lock_guard lock(mutex_);
    answers_[std::move(path)] = {Canned::Kind::Silence, {}, 0, true};
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Readable, or false once the server stops.
bool LocalHttpServer::WaitReadable(int descriptor) {
    pollfd watched[2] = {{descriptor, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A stop wins when both descriptors are readable. As the byte stays in the pipe, one write
        // is seen by every thread that polls it, now or later.
        return ready > 0 && (watched[1].revents & POLLIN) == 0;
    }
}

void LocalHttpServer::Accept() {
    while (WaitReadable(listener_)) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        const std::lock_guard lock(mutex_);
        // A finished thread stays in the list until Stop joins it.
        connections_.emplace_back([this, connection] { Handle(connection); });
    }
}

void LocalHttpServer::Handle(int connection) {
    std::string request;
    char buffer[4096];
    // A request may arrive in pieces. A stop, a closed peer or an error before the empty line
    // leaves it incomplete, and it is then neither counted nor answered.
    while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(connection)) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    if (request.find("\r\n\r\n") != std::string::npos) {
        ++requests_;
        Reply(connection, PathOfRequest(request));
    }
    ::close(connection);
}

void LocalHttpServer::Reply(int connection, const std::string& path) {
    Canned answer;
    bool known = false;
    {
        // The answer is copied so that the lock is not held while a large body is sent or a silent
        // path waits.
        const std::lock_guard lock(mutex_);
        const auto found = answers_.find(path);
        known = found != answers_.end();
        if (known) answer = found->second;
    }
    if (!known) {
        SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    switch (answer.kind) {
        case Canned::Kind::Document:
            SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                                    std::to_string(answer.text.size()) + "\r\nConnection: close\r\n\r\n" + answer.text);
            return;
        case Canned::Kind::Redirect:
            SendAll(connection, "HTTP/1.1 302 Found\r\nLocation: " + answer.text +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        case Canned::Kind::Large: {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n";
            // Without a Content-Length the client learns the end of the body from the closing of
            // the connection.
            if (answer.announced) head += "Content-Length: " + std::to_string(answer.bytes) + "\r\n";
            if (!SendAll(connection, head + "\r\n")) return;
            const std::string block(64 * 1024, ' ');
            for (std::uint64_t left = answer.bytes; left > 0;) {
                // The last block is cut to what is left: 100,000 bytes go out as 65,536 and then
                // 34,464.
                const std::size_t size = left < block.size() ? static_cast<std::size_t>(left) : block.size();
                if (!SendAll(connection, std::string_view(block).substr(0, size))) return;
                left -= size;
            }
            return;
        }
        case Canned::Kind::Silence:
            WaitReadable(stopPipe_[0]);  // until the server stops
            return;
    }
}

}  // namespace ostrel::test
