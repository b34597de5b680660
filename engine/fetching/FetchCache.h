// The folder where fetched schema documents are kept. Each URL has two
// files named by the SHA-256 of the URL: NAME.xsd, the document as the
// server sent it, and NAME.meta, the URL and when it was fetched. Both are
// written to a temporary file in the folder and renamed into place, so a
// reader, in this process or another, sees a whole file or none.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SchemaFetching.h"

namespace ostrel {

using Clock = std::chrono::system_clock;

class FetchCache {
public:
    explicit FetchCache(std::string folder) : folder_(std::move(folder)) {}

    const std::string& Folder() const { return folder_; }

    // The copy of `url`, when there is one.
    std::optional<FetchedCopy> Find(std::string_view url) const;
    // Keeps `body` as the copy of `url`; gives it, or the reason it
    // could not be written in `failure`.
    std::optional<FetchedCopy> Keep(std::string_view url, std::string_view body, std::string& failure) const;
    // Every whole copy, ordered by URL.
    std::vector<FetchedCopy> List() const;

private:
    std::string PathOf(std::string_view url, std::string_view suffix) const;

    std::string folder_;
};

// The folder of $XDG_CACHE_HOME (when absolute), else of $HOME/.cache; empty
// when neither is set.
std::string DefaultFetchCacheFolder();

}  // namespace ostrel
