/*
 * Handles URLs purely as text: it names their scheme, splits them, resolves a reference against a
 * base and folds "." and ".." out of paths. SchemeOf decides first whether a location is absolute,
 * and an empty result means it is not. Joined rebuilds a URL that has "//" and folds its path on
 * the way, so callers can hand it a path with dot segments still inside.
 */
#include "UrlReference.h"

#include <cctype>
#include <vector>

namespace ostrel::xerces {
namespace {

// Views into the text given to Split, so they hold only as long as that text does.
struct UrlParts {
    std::string_view scheme;     // without ':'
    std::string_view authority;  // without "//"; empty when there is none
    std::string_view path;
    std::string_view rest;  // "?query#fragment", as written
};

UrlParts Split(std::string_view url) {
    UrlParts parts;
    const std::size_t colon = url.find(':');
    parts.scheme = url.substr(0, colon);
    std::string_view tail = url.substr(colon + 1);
    if (tail.starts_with("//")) {
        tail.remove_prefix(2);
        const std::size_t end = tail.find_first_of("/?#");
        parts.authority = tail.substr(0, end);
        tail = end == std::string_view::npos ? std::string_view{} : tail.substr(end);
    }
    const std::size_t query = tail.find_first_of("?#");
    parts.path = tail.substr(0, query);
    parts.rest = query == std::string_view::npos ? std::string_view{} : tail.substr(query);
    return parts;
}

// "/a/b/../c/./d" is "/a/c/d"; ".." never climbs above the root.
std::string PathWithoutDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t at = path.starts_with('/') ? 1 : 0;
    bool endsInFolder = false;
    // The bound is <= so that a trailing slash yields one last empty segment, which keeps "/a/"
    // from turning into "/a".
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        endsInFolder = segment == "." || segment == "..";
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    // A path that ended in a dot segment names a folder, so "/a/b/.." becomes "/a/" and "/a/.."
    // becomes "/".
    if (endsInFolder || out.empty()) out += '/';
    return out;
}

std::string Joined(std::string_view scheme, std::string_view authority, std::string_view path, std::string_view rest) {
    std::string url(scheme);
    url += "://";
    url += authority;
    url += PathWithoutDotSegments(path);
    url += rest;
    return url;
}

// A "." written as %2E is the same "." (an unreserved character).
std::string WithDotsDecoded(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // A single pass that never rereads its output, so "%252E" stays as it is.
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && path[i + 1] == '2' && (path[i + 2] == 'e' || path[i + 2] == 'E')) {
            out.push_back('.');
            i += 2;
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

}  // namespace

bool HasDotSegment(std::string_view path) {
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (segment == "." || segment == "..") return true;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return false;
}

// The decoded copy is used only when it shows a dot segment; otherwise the location comes back
// exactly as written. "/a/%2E%2E/b" becomes "/b", while a relative path is left alone.
std::string WithoutDotSegments(std::string_view location) {
    const std::string scheme = SchemeOf(location);
    if (scheme.empty()) {
        if (!location.starts_with('/')) return std::string(location);
        const std::string path = WithDotsDecoded(location);
        return HasDotSegment(path) ? PathWithoutDotSegments(path) : std::string(location);
    }
    const UrlParts parts = Split(location);
    const std::string path = WithDotsDecoded(parts.path);
    if (!path.starts_with('/') || !HasDotSegment(path)) return std::string(location);
    if (location.substr(scheme.size() + 1).starts_with("//"))
        return Joined(parts.scheme, parts.authority, path, parts.rest);
    return std::string(parts.scheme) + ":" + PathWithoutDotSegments(path) + std::string(parts.rest);
}

// Lower-cased for comparing. In "a/b:c" the slash comes before the colon, so there is no scheme.
std::string SchemeOf(std::string_view location) {
    if (location.empty() || !std::isalpha(static_cast<unsigned char>(location[0]))) return {};
    std::string scheme;
    for (const char c : location) {
        if (c == ':') return scheme;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return {};
}

bool IsFetchableUrl(std::string_view location) {
    const std::string scheme = SchemeOf(location);
    return (scheme == "http" || scheme == "https") && location.substr(scheme.size()).starts_with("://");
}

// The base must have a scheme. A reference with its own scheme is returned untouched, dot segments
// included.
std::string ResolveUrl(std::string_view base, std::string_view reference) {
    if (!SchemeOf(reference).empty()) return std::string(reference);
    const UrlParts from = Split(base);
    if (reference.starts_with("//")) return std::string(from.scheme) + ":" + std::string(reference);
    const std::size_t query = reference.find_first_of("?#");
    const std::string_view path = reference.substr(0, query);
    const std::string_view rest = query == std::string_view::npos ? std::string_view{} : reference.substr(query);
    if (path.empty()) return Joined(from.scheme, from.authority, from.path, rest.empty() ? from.rest : rest);
    if (path.starts_with('/')) return Joined(from.scheme, from.authority, path, rest);
    const std::size_t slash = from.path.rfind('/');
    // Drops the base's last segment: "c.xsd" against "/a/b.xsd" gives "/a/c.xsd".
    const std::string folder = slash == std::string_view::npos ? "/" : std::string(from.path.substr(0, slash + 1));
    return Joined(from.scheme, from.authority, folder + std::string(path), rest);
}

}  // namespace ostrel::xerces
