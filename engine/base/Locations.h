// Paths and URLs: how a location written in a document or a catalog is
// split, taken against its base and turned into a local path. Locations
// inside a fetched schema document are taken against its URL, as a browser
// takes a link against its page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Whether a location names a resource on another machine (scheme://...).
bool IsRemoteLocation(std::string_view location);

// The local path of `location`, relative ones taken against the folder of
// `base` (itself a path or file: URL; empty means the working folder).
std::string LocalPathOf(std::string_view location, std::string_view base = {});

// `path` as a URI path: every byte but '/' and the unreserved characters
// escaped, so that spaces, '#', '?', '%', ':' and bytes that are not UTF-8
// survive, and a relative one is never taken for a scheme.
std::string UriPathOf(std::string_view path);

// The file: URL of the local absolute `path`.
std::string FileUrlOf(std::string_view path);

// The scheme of `location` in lower case ("http"), or empty when it has none.
std::string SchemeOf(std::string_view location);

// Whether the location is an http or https URL: the only ones fetched.
bool IsFetchableUrl(std::string_view location);

// `reference` (absolute, "//host/...", "/path" or a relative path) taken
// against the absolute URL `base`, with "." and ".." segments removed;
// nothing when either is not a URI reference (a port that is not a number).
// Both are kept as written otherwise: a space or a byte that is not ASCII
// stays one, and escapes stay escaped.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);

// Whether a path has a "." or ".." segment.
bool HasDotSegment(std::string_view path);

// `location` with its "." and ".." segments (written plainly or as %2E)
// taken out of its path, as RFC 3986 compares locations, when it is
// hierarchical: a URL with an authority ("scheme://host/..."), one with an
// absolute path ("file:/..."), or an absolute path; anything else, and a
// location without such segments, as it is.
std::string WithoutDotSegments(std::string_view location);

}  // namespace ostrel
