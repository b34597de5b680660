#include "RemoteSchemas.h"

#include <algorithm>
#include <mutex>

#include "HttpTransfer.h"
#include "OccurrenceBounds.h"

namespace ostrel::binding {
namespace {

// The readers of one run (the workers of a batch) load the same schema at
// the same time: one fetches while the others wait and then find its copy,
// so a document is fetched once per run, not once per reader.
std::mutex fetching;

}  // namespace

RemoteSchemas::RemoteSchemas(const FetchSetup& setup, const CatalogSet* catalogs)
    : setup_(setup),
      catalogs_(catalogs),
      fetchCache_(FetchCacheFolder(setup.choice)) {}

std::optional<std::string> RemoteSchemas::CopyOf(const std::string& url, std::string& failure) {
    if (!used_.contains(url) && used_.size() >= setup_.choice.maxDocuments) {
        failure = "is not fetched: the schema uses more than " + std::to_string(setup_.choice.maxDocuments) +
                  " remote documents, the most one schema may fetch";
        return std::nullopt;
    }
    used_.insert(url);
    if (fetchCache_.Folder().empty()) {
        failure = "could not be fetched: there is no cache folder to keep it in (set HOME or XDG_CACHE_HOME)";
        return std::nullopt;
    }
    std::optional<std::string> copy;
    const std::lock_guard lock(fetching);
    if (const std::optional<FetchedCopy> kept = fetchCache_.Find(url)) {
        const bool stale = setup_.choice.refresh && kept->fetched < setup_.choice.refreshBefore;
        if (!stale) copy = kept->path;
    }
    if (!copy) copy = Fetched(url, failure);
    if (copy && !AffordableBounds(url, *copy, failure)) return std::nullopt;
    return copy;
}

std::string RemoteSchemas::FetchTimeSpent() const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(setup_.choice.maxFetchTime).count();
    return "fetching took the " + std::to_string(seconds) + " s that all the fetches of one schema may take together";
}

// The load's own check of occurrence bounds reads only local files: each
// fetched document is measured before the parser sees it, together with
// what the parser has already been given (a group it uses may be defined
// in another document, or it may define one that another uses). Its
// references are taken against its URL, as the loader takes them.
bool RemoteSchemas::AffordableBounds(const std::string& url, const std::string& copy, std::string& failure) {
    std::vector<OutlineSource> fetched = measured_;
    fetched.push_back({copy, url});
    const std::optional<OccurrenceRefusal> refusal = CheckOccurrenceBounds(setup_.startedFrom, catalogs_, fetched);
    if (!refusal) {
        measured_.push_back({copy, url});
        return true;
    }
    std::string where = refusal->document;
    for (const OutlineSource& kept : measured_)
        if (kept.path == where) where = kept.base;
    failure = "is not used: " + refusal->message + " (" + (refusal->document == copy ? "" : "in '" + where + "', ") +
              "line " + std::to_string(refusal->line) + ", column " + std::to_string(refusal->column) + ")";
    return false;
}

std::optional<std::string> RemoteSchemas::Fetched(const std::string& url, std::string& failure) {
    using std::chrono::milliseconds;
    const FetchChoice& choice = setup_.choice;
    const milliseconds left = choice.maxFetchTime - std::chrono::duration_cast<milliseconds>(fetching_);
    if (left <= milliseconds::zero()) {
        failure = "is not fetched: " + FetchTimeSpent();
        return std::nullopt;
    }
    const auto started = std::chrono::steady_clock::now();
    Transfer transfer = HttpGet(
        url, {std::min(choice.connectTimeout, left), std::min(choice.transferTimeout, left), choice.maxDocumentBytes},
        setup_.cancelRequested);
    fetching_ += std::chrono::steady_clock::now() - started;
    if (!transfer.ok) {
        // Cut short by what was left of the load's time: that is the reason.
        const bool outOfTime = left < choice.transferTimeout && fetching_ >= choice.maxFetchTime;
        failure = "could not be fetched: " + (outOfTime ? FetchTimeSpent() : transfer.failure);
        return std::nullopt;
    }
    std::string why;
    const std::optional<FetchedCopy> kept = fetchCache_.Keep(url, transfer.body, why);
    if (!kept) {
        failure = "could not be fetched: " + why;
        return std::nullopt;
    }
    return kept->path;
}

}  // namespace ostrel::binding
