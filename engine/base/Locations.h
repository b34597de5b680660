// Paths and URLs: how a location written in a document or a catalog is
// split, taken against its base and turned into a local path. Locations
// inside a fetched schema document are taken against its URL, as a browser
// takes a link against its page.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// Whether a location names a resource on another machine (scheme://...).
bool IsRemoteLocation(std::string_view location);

// The local path of `location`, relative ones taken against the folder of
// `base` (itself a path or file: URL; empty means the working folder).
std::string LocalPathOf(std::string_view location, std::string_view base = {});

// The scheme of `location` in lower case ("http"), or empty when it has none.
std::string SchemeOf(std::string_view location);

// Whether the location is an http or https URL: the only ones fetched.
bool IsFetchableUrl(std::string_view location);

// `reference` (absolute, "//host/...", "/path" or a relative path) taken
// against the absolute URL `base`, with "." and ".." segments removed.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// Whether a path has a "." or ".." segment.
bool HasDotSegment(std::string_view path);

// `location` with its "." and ".." segments (written plainly or as %2E)
// taken out of its path, as RFC 3986 compares locations, when it is
// hierarchical: a URL with an authority ("scheme://host/..."), one with an
// absolute path ("file:/..."), or an absolute path; anything else, and a
// location without such segments, as it is.
std::string WithoutDotSegments(std::string_view location);

}  // namespace ostrel
