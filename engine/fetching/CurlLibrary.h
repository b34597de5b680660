// libcurl, loaded when a fetch is first asked for and not before. It is not
// linked: loading it and the thirty-odd libraries it needs would cost every
// start, and its names would clash with the stand-ins that keep the parser
// library off the network (NoNetwork.cpp). Loaded privately, its functions
// are reached only through this table.
#pragma once

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

namespace ostrel {

struct CurlLibrary {
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_strerror) easyStrerror;
};

// The library, loaded and initialised once per process and kept until its
// end; null when it cannot be loaded, with the reason in `failure`.
const CurlLibrary* LoadCurl(std::string& failure);

// An easy handle that is cleaned up with its owner.
class CurlHandle {
public:
    explicit CurlHandle(const CurlLibrary& curl) : curl_(curl), handle_(curl.easyInit()) {}
    ~CurlHandle() {
        if (handle_) curl_.easyCleanup(handle_);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* get() const { return handle_; }

private:
    const CurlLibrary& curl_;
    CURL* handle_;
};

}  // namespace ostrel
