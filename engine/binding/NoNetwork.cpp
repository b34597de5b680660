// The network calls of the parser library, answered without a network.
//
// Linked from its static archive, the parser library still calls a network
// library (libcurl) for http:// and ftp:// locations. That library and the
// thirty-odd it needs in turn (TLS, Kerberos, LDAP...) were loaded and
// relocated at every start: close to half of ostrel-check's time on one
// small file.
// The parser never fetches anything itself: remote documents and schemas
// are refused before it sees them (or, when the user asked to fetch remote
// schema documents, read from the fetch cache, filled through libcurl
// loaded privately by CurlLibrary.cpp), and its own resolution is switched
// off. These definitions take the library's place,
// so that even a location that got past those checks cannot reach the
// network: it fails as an unsupported protocol.
//
// They have the library's C interface (every type is an int, a long or a
// pointer); nothing else calls them.

namespace {

// The library's message record: what happened (1 = done), to which handle,
// and the transfer's result (1 = unsupported protocol).
struct TransferMessage {
    int what;
    void* handle;
    union {
        void* whatever;
        int result;
    } data;
};

constexpr int kOk = 0;
constexpr int kFailedInit = 2;
constexpr int kBadHandle = 1;
constexpr int kMessageDone = 1;
constexpr int kUnsupportedProtocol = 1;

TransferMessage refusal{kMessageDone, nullptr, {.result = kUnsupportedProtocol}};

}  // namespace

extern "C" {

int curl_global_init(long) { return kOk; }
void curl_global_cleanup() {}

// No handle is ever made: every call on one fails.
void* curl_easy_init() { return nullptr; }
void curl_easy_cleanup(void*) {}
int curl_easy_setopt(void*, int, ...) { return kFailedInit; }
int curl_easy_getinfo(void*, int, ...) { return kFailedInit; }

void* curl_multi_init() { return nullptr; }
int curl_multi_add_handle(void*, void*) { return kBadHandle; }
int curl_multi_remove_handle(void*, void*) { return kBadHandle; }
int curl_multi_cleanup(void*) { return kOk; }

// A transfer is over at once, refused as an unsupported protocol.
int curl_multi_perform(void*, int* running) {
    if (running) *running = 0;
    return kOk;
}

TransferMessage* curl_multi_info_read(void*, int* left) {
    if (left) *left = 0;
    return &refusal;
}

int curl_multi_fdset(void*, void*, void*, void*, int* highest) {
    if (highest) *highest = -1;
    return kOk;
}

int curl_multi_timeout(void*, long* milliseconds) {
    if (milliseconds) *milliseconds = 0;
    return kOk;
}

void* curl_slist_append(void*, const char*) { return nullptr; }
void curl_slist_free_all(void*) {}

}  // extern "C"
