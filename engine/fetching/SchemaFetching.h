// Fetching remote schema documents, when the user asks for it. By default
// nothing is read over a network; with fetching on, the schema documents
// that a schema's includes, imports and redefines name by http or https URL
// (directly or through a catalog) are fetched once and kept in a cache
// folder, from which later runs read them without the network. Nothing a
// checked document names (its DTD, entities, schema location hints) is ever
// fetched.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

struct FetchChoice {
    bool enabled = false;
    // Copies fetched before `refreshBefore` are fetched again. The moment is
    // taken when the choice is made, so the readers of one run share it and
    // each document is fetched once per run, not once per reader.
    bool refresh = false;
    std::chrono::system_clock::time_point refreshBefore = std::chrono::system_clock::now();
    // Empty: $XDG_CACHE_HOME/ostrel/schemas, else $HOME/.cache/ostrel/schemas.
    std::string cacheFolder;
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds transferTimeout{60'000};
    std::uint64_t maxDocumentBytes = std::uint64_t{16} << 20;
    // Remote documents one schema load may use, from the cache or the network.
    std::size_t maxDocuments = 200;
    // The time all the transfers of one schema load may take together;
    // a document whose turn comes after it is left out.
    std::chrono::milliseconds maxFetchTime{120'000};
};

// The folder a choice keeps fetched documents in.
std::string FetchCacheFolder(const FetchChoice& choice);

// One document kept in the fetch cache.
struct FetchedCopy {
    std::string url;
    std::chrono::system_clock::time_point fetched;
    std::uint64_t size = 0;
    std::string path;  // of the document
};

// What the fetch cache's folder holds, ordered by URL; nothing when it does
// not exist.
std::vector<FetchedCopy> ListFetchedCopies(const std::string& folder);

// `time` in UTC, as 2026-01-31T12:00:00Z.
std::string UtcText(std::chrono::system_clock::time_point time);

}  // namespace ostrel
