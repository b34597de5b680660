/*
 * Decides where one schema reference leads by trying sources in a fixed order: the location in the
 * catalogs, then the location as a local path, then the namespace in the catalogs, then the remote
 * location itself. The first that answers is returned. A reference from a fetched document is
 * first made absolute and checked, so a refused one never reaches the catalogs.
 */
#include "SchemaReferenceTarget.h"

#include <optional>

#include "CatalogSet.h"
#include "Locations.h"
#include "ReadableFile.h"

namespace ostrel {
namespace {

// URI entries win over system entries for the same name. An empty name never matches, so a missing
// namespace falls through.
std::optional<std::string> Mapped(const CatalogSet* catalogs, const std::string& name) {
    if (!catalogs || name.empty()) return std::nullopt;
    if (auto found = catalogs->ResolveUri(name)) return found;
    return catalogs->ResolveSystem({}, name);
}

// A catalog may itself answer with a remote location, so the target is classified again; the name
// before mapping is kept beside it.
SchemaReferenceTarget MappedTarget(const std::string& target, std::string named) {
    if (IsRemoteLocation(target)) return {SchemaReferenceTarget::Kind::Remote, target, std::move(named), true, {}};
    return {SchemaReferenceTarget::Kind::Local, LocalPathOf(target), std::move(named), true, {}};
}

}  // namespace

SchemaReferenceTarget ResolveSchemaReference(std::string_view written, std::string_view spaceText,
                                             std::string_view base, const CatalogSet* catalogs) {
    using Kind = SchemaReferenceTarget::Kind;
    const bool fromRemote = IsFetchableUrl(base);
    // Only a fetched base rewrites the location; under a local base the catalogs are asked for the
    // text exactly as written.
    const std::optional<std::string> resolved =
        fromRemote && !written.empty() ? ResolveUrl(base, written) : std::string(written);
    if (!resolved)
        return {Kind::Refused, std::string(written), std::string(written), false,
                "The schema document '" + std::string(written) + "' named by the remote '" + std::string(base) +
                    "' is not read: its location is not a URL"};
    const std::string& location = *resolved;
    const std::string space(spaceText);
    if (!location.empty()) {
        // This must stay ahead of the catalog look-up and the local path below, or a fetched
        // document could name a local file.
        if (fromRemote && !IsFetchableUrl(location))
            return {Kind::Refused, location, location, false,
                    "The schema document '" + location + "' named by the remote '" + std::string(base) +
                        "' is not read: a remote document may name only http and https documents"};
        if (const auto target = Mapped(catalogs, location)) return MappedTarget(*target, location);
        if (!IsRemoteLocation(location)) return {Kind::Local, LocalPathOf(location, base), location, false, {}};
    }
    // Reached with an empty location or an unmapped remote one: a catalog copy found by namespace
    // is preferred to fetching.
    if (const auto target = Mapped(catalogs, space)) return MappedTarget(*target, space);
    if (IsRemoteLocation(location)) return {Kind::Remote, location, location, false, {}};
    return {};
}

}  // namespace ostrel
