// One GET of a schema document over http or https, within bounds: a
// connect and a whole-transfer time-out, a size limit (refused on the
// announced length and while receiving), at most five redirects and none to
// another scheme, certificates checked against the system's store.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

struct TransferLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds transferTimeout{60'000};
    std::uint64_t maxBytes = std::uint64_t{16} << 20;
};

struct Transfer {
    bool ok = false;
    std::string body;
    std::string failure;  // why not, without the URL: "it timed out after 60 s"
};

// `cancelRequested` (may be unset) is asked while the transfer runs.
Transfer HttpGet(const std::string& url, const TransferLimits& limits, const std::function<bool()>& cancelRequested);

}  // namespace ostrel
