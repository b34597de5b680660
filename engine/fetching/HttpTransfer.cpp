/*
 * Runs one blocking GET and turns the outcome into a body or a phrase that says why there is none.
 * HttpGet checks the URL before libcurl is loaded, then shares a Receiving on its own stack with
 * two callbacks: Receive collects the body and Progress asks about cancelling. When a callback
 * stops the transfer it leaves a flag there, and Described looks at the flags before the curl
 * code, which alone would not tell the reason. A body is handed over only after both the transfer
 * and the HTTP status have passed.
 */
#include "HttpTransfer.h"

#include <algorithm>

#include "CurlLibrary.h"
#include "Locations.h"

namespace ostrel {
namespace {

constexpr long kMaxRedirects = 5;

struct Receiving {
    std::string body;
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;
    // Borrowed from HttpGet's caller, and read only while easyPerform runs.
    const std::function<bool()>* cancelRequested = nullptr;
    bool cancelled = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& receiving = *static_cast<Receiving*>(context);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit. With a limit of 100 and 90
    // bytes held, 10 more are accepted and 11 are refused. CURLOPT_MAXFILESIZE_LARGE cannot
    // replace this test, since a server need not announce a length.
    if (receiving.body.size() + bytes > receiving.maxBytes) {
        receiving.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    receiving.body.append(data, bytes);
    return bytes;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& receiving = *static_cast<Receiving*>(context);
    // Both the pointer and the function behind it are tested: calling an empty std::function would
    // throw, here through libcurl's C frames.
    if (receiving.cancelRequested && *receiving.cancelRequested && (*receiving.cancelRequested)())
        receiving.cancelled = true;
    return receiving.cancelled ? 1 : 0;  // non-zero aborts
}

std::string DurationText(std::chrono::milliseconds time) {
    const auto count = time.count();
    // Whole seconds are shown as such: 10000 ms gives "10 s", while 1500 ms stays "1500 ms".
    if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
    return std::to_string(count) + " ms";
}

std::string SizeText(std::uint64_t bytes) {
    // 16777216 bytes give "16 MiB"; 1000000 is no multiple of 1048576 and is written out in bytes.
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string Described(CURLcode code, const Receiving& receiving, const TransferLimits& limits, const CurlLibrary& curl,
                      const char* detail) {
    const std::string more = detail && *detail ? std::string(" (") + detail + ")" : std::string();
    // The flags come before the switch because a refusal by Receive arrives as a plain write
    // error, which would otherwise get libcurl's general text.
    if (receiving.cancelled || code == CURLE_ABORTED_BY_CALLBACK) return "the fetch was cancelled";
    if (receiving.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "it is larger than the limit of " + SizeText(limits.maxBytes);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "it timed out (limits: " + DurationText(limits.connectTimeout) + " to connect, " +
                   DurationText(limits.transferTimeout) + " in all)";
        case CURLE_TOO_MANY_REDIRECTS:
            return "it was redirected more than " + std::to_string(kMaxRedirects) + " times";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "a redirect to another scheme was refused" + more;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return "the server's certificate could not be verified" + more;
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the host name could not be resolved" + more;
        case CURLE_COULDNT_CONNECT:
            return "the server could not be reached" + more;
        default:
            return std::string(curl.easyStrerror(code)) + more;
    }
}

void SetLimits(const CurlLibrary& curl, CURL* handle, const std::string& scheme, const TransferLimits& limits) {
    // The URL's own scheme is the only one allowed, for the first request and for redirects alike,
    // so a redirect from http to https is refused just as the reverse is.
    curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, scheme.c_str());
    curl.easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    // easySetopt is variadic and converts nothing, so each number must already have the type
    // libcurl reads: long here, curl_off_t for the size.
    curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transferTimeout.count()));
    curl.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // Time-outs without signals: runs go on on several threads.
    curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace

Transfer HttpGet(const std::string& url, const TransferLimits& limits, const std::function<bool()>& cancelRequested) {
    Transfer transfer;
    const std::string scheme = SchemeOf(url);
    if (!IsFetchableUrl(url)) {
        transfer.failure = "only http and https URLs are fetched";
        return transfer;
    }
    // Refuses control characters, spaces and DEL. The cast matters where char is signed: a byte
    // such as 0xC3 would be negative and count as a control character.
    const bool wellFormed =
        std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
    if (!wellFormed) {
        transfer.failure = "it is not a well-formed URL";
        return transfer;
    }
    const CurlLibrary* curl = LoadCurl(transfer.failure);
    if (!curl) return transfer;
    const CurlHandle handle(*curl);
    if (!handle.get()) {
        transfer.failure = "libcurl could not start a transfer";
        return transfer;
    }
    Receiving receiving;
    receiving.maxBytes = limits.maxBytes;
    receiving.cancelRequested = &cancelRequested;
    // Starts out empty because libcurl may fail without writing a text, and Described then leaves
    // the parentheses out.
    char detail[CURL_ERROR_SIZE] = {};
    curl->easySetopt(handle.get(), CURLOPT_URL, url.c_str());
    SetLimits(*curl, handle.get(), scheme, limits);
    curl->easySetopt(handle.get(), CURLOPT_ERRORBUFFER, detail);
    curl->easySetopt(handle.get(), CURLOPT_USERAGENT, "ostrel");
    curl->easySetopt(handle.get(), CURLOPT_WRITEFUNCTION, &Receive);
    curl->easySetopt(handle.get(), CURLOPT_WRITEDATA, &receiving);
    curl->easySetopt(handle.get(), CURLOPT_XFERINFOFUNCTION, &Progress);
    curl->easySetopt(handle.get(), CURLOPT_XFERINFODATA, &receiving);
    // Progress reporting is off by default; without this line Progress is not called and a cancel
    // request goes unnoticed.
    curl->easySetopt(handle.get(), CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl->easyPerform(handle.get());
    if (code != CURLE_OK) {
        transfer.failure = Described(code, receiving, limits, *curl, detail);
        return transfer;
    }
    long status = 0;
    curl->easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // An HTTP error is still a completed transfer to libcurl, so a 404 page arrives here with
    // CURLE_OK and is dropped with `receiving`.
    if (status < 200 || status > 299) {
        transfer.failure = "the server answered with HTTP status " + std::to_string(status);
        return transfer;
    }
    transfer.ok = true;
    transfer.body = std::move(receiving.body);
    return transfer;
}

}  // namespace ostrel
