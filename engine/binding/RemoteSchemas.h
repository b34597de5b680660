// The remote schema documents of one schema load: served from the fetch
// cache, or fetched into it first. Bounds the number of documents a load
// may use, so a schema set that keeps naming new URLs ends, and the time
// its transfers take together, so that slow servers cannot hold a load for
// the sum of every transfer's own time-out.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SchemaFetching.h"
#include "FetchCache.h"
#include "SchemaLoader.h"
#include "SchemaOutline.h"

namespace ostrel {
class CatalogSet;
}  // namespace ostrel

namespace ostrel::binding {

// What a schema cache hands to each load: the user's choice and the run's
// cancel hook.
struct FetchSetup {
    FetchChoice choice;
    std::function<bool()> cancelRequested;
    // Set by the load: the local documents it starts from. A fetched
    // document's bounds are measured together with them and with the
    // documents fetched before it, as the one set the parser builds.
    std::vector<SchemaSource> startedFrom;
};

class RemoteSchemas {
public:
    // `catalogs` (may be null) lead the fetched documents' references.
    RemoteSchemas(const FetchSetup& setup, const CatalogSet* catalogs);

    // The local file holding the document at `url`; empty when it cannot
    // be had, with `failure` telling why as the end of a sentence about the
    // document ("could not be fetched: it timed out ...").
    std::optional<std::string> CopyOf(const std::string& url, std::string& failure);

private:
    std::optional<std::string> Fetched(const std::string& url, std::string& failure);
    std::string FetchTimeSpent() const;
    bool AffordableBounds(const std::string& url, const std::string& copy, std::string& failure);

    const FetchSetup& setup_;
    const CatalogSet* catalogs_;
    FetchCache fetchCache_;
    std::set<std::string> used_;
    std::chrono::steady_clock::duration fetching_{};  // spent in transfers so far
    std::vector<OutlineSource> measured_;             // copies let through so far, based at their URLs
};

}  // namespace ostrel::binding
