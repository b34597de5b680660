/*
 * Stores each fetched document as a pair of files whose common stem is the hash of its URL, and
 * takes a readable meta file as the sign that a copy exists. Keep writes the document and then the
 * meta file, each through a temporary file that is renamed into place. Find goes the other way,
 * from the meta file to the document, and List uses the meta files just to learn URLs, which it
 * passes to Find. Nothing but the folder's name is held in memory, so each call answers from what
 * is on disk at that moment.
 */
#include "FetchCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include <unistd.h>

#include "Sha256.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDocumentSuffix = ".xsd";
constexpr std::string_view kMetaSuffix = ".meta";

// Closes a descriptor and removes its temporary file unless it was renamed.
class TemporaryFile {
public:
    // mkstemp overwrites the six X's inside path_ itself, so path_ then holds the real name.
    // Placing the file beside its target keeps both on one file system, which rename needs.
    explicit TemporaryFile(const std::string& beside) : path_(beside + ".XXXXXX") {
        descriptor_ = ::mkstemp(path_.data());
        // Remembered apart from the descriptor: RenameTo gives the descriptor up first, and a
        // rename that then fails must still lead to the unlink.
        created_ = descriptor_ >= 0;
    }
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (created_ && !renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Opened() const { return descriptor_ >= 0; }

    bool Write(std::string_view data) {
        while (!data.empty()) {
            // write may take less than it was given: of 10000 bytes it may accept 4096, and the
            // loop goes on with the remaining 5904. Empty data succeeds without a call.
            const ssize_t written = ::write(descriptor_, data.data(), data.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Closes the file and puts it at `target`, replacing what was there.
    bool RenameTo(const std::string& target) {
        // The descriptor is taken out of the member before closing, so the destructor cannot close
        // the same number again after another thread has been given it. The result of close
        // counts, because some file systems report a failed write only there.
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0) return false;
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

bool WriteWhole(const std::string& target, std::string_view content, std::string& failure) {
    TemporaryFile file(target);
    if (file.Opened() && file.Write(content) && file.RenameTo(target)) return true;
    // errno is read while `file` is still alive; its destructor calls close and unlink, which
    // could overwrite the value.
    failure = "it could not be kept in the cache folder: " + std::string(std::strerror(errno));
    return false;
}

std::int64_t NanosecondsOf(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

std::string MetaText(std::string_view url, Clock::time_point fetched) {
    return "url " + std::string(url) + "\nfetched " + std::to_string(NanosecondsOf(fetched)) + "\n";
}

struct Meta {
    std::string url;
    Clock::time_point fetched;
};

std::optional<Meta> ReadMeta(const std::string& path) {
    std::ifstream in(path);
    std::string urlLine;
    std::string fetchedLine;
    if (!std::getline(in, urlLine) || !std::getline(in, fetchedLine)) return std::nullopt;
    if (!urlLine.starts_with("url ") || !fetchedLine.starts_with("fetched ")) return std::nullopt;
    char* end = nullptr;
    // 8 is the length of "fetched ". The number must reach the end of the line: "fetched 12x"
    // stops at the x and the meta file is rejected.
    const long long nanoseconds = std::strtoll(fetchedLine.c_str() + 8, &end, 10);
    if (!end || *end != '\0') return std::nullopt;
    return Meta{urlLine.substr(4),
                Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)))};
}

}  // namespace

std::string FetchCache::PathOf(std::string_view url, std::string_view suffix) const {
    return folder_ + "/" + Sha256Hex(url) + std::string(suffix);
}

std::optional<FetchedCopy> FetchCache::Find(std::string_view url) const {
    const std::optional<Meta> meta = ReadMeta(PathOf(url, kMetaSuffix));
    // The stored URL has to match as well as the hashed name, so a meta file that was copied or
    // renamed to this name does not pass for this URL.
    if (!meta || meta->url != url) return std::nullopt;
    std::string document = PathOf(url, kDocumentSuffix);
    std::error_code error;
    if (!fs::is_regular_file(document, error)) return std::nullopt;
    // The document can vanish between the two calls; the error code turns that into "no copy"
    // instead of an exception.
    const std::uintmax_t size = fs::file_size(document, error);
    if (error) return std::nullopt;
    return FetchedCopy{meta->url, meta->fetched, size, std::move(document)};
}

std::optional<FetchedCopy> FetchCache::Keep(std::string_view url, std::string_view body, std::string& failure) const {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) {
        failure = "the cache folder '" + folder_ + "' cannot be made: " + error.message();
        return std::nullopt;
    }
    // One moment serves both the meta file and the returned copy, so a later Find gives the same
    // time as this call.
    const Clock::time_point now = Clock::now();
    std::string document = PathOf(url, kDocumentSuffix);
    // The document first: a meta file never names a missing document.
    if (!WriteWhole(document, body, failure) || !WriteWhole(PathOf(url, kMetaSuffix), MetaText(url, now), failure))
        return std::nullopt;
    return FetchedCopy{std::string(url), now, body.size(), std::move(document)};
}

std::vector<FetchedCopy> FetchCache::List() const {
    std::vector<FetchedCopy> list;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty range, and so an empty
    // list.
    for (const fs::directory_entry& item : fs::directory_iterator(folder_, error)) {
        // This also passes over temporary files: "NAME.meta.AbC123" has the extension ".AbC123".
        if (item.path().extension() != kMetaSuffix) continue;
        const std::optional<Meta> meta = ReadMeta(item.path().string());
        if (!meta) continue;
        if (std::optional<FetchedCopy> copy = Find(meta->url)) list.push_back(std::move(*copy));
    }
    std::sort(list.begin(), list.end(), [](const FetchedCopy& a, const FetchedCopy& b) { return a.url < b.url; });
    return list;
}

std::string DefaultFetchCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative value is ignored and the choice falls through to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ostrel/schemas";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/ostrel/schemas";
    return {};
}

}  // namespace ostrel

std::string ostrel::FetchCacheFolder(const FetchChoice& choice) {
    return choice.cacheFolder.empty() ? DefaultFetchCacheFolder() : choice.cacheFolder;
}

std::vector<ostrel::FetchedCopy> ostrel::ListFetchedCopies(const std::string& folder) {
    return FetchCache(folder).List();
}

std::string ostrel::UtcText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    // A four-digit year makes 20 characters and the terminating null, well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
