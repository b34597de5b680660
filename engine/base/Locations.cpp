#include "Locations.h"

#include <cctype>
#include <vector>

namespace ostrel {
namespace {

std::size_t SchemeLength(std::string_view location) {
    if (location.empty() || !std::isalpha(static_cast<unsigned char>(location[0]))) return 0;
    for (std::size_t i = 1; i < location.size(); ++i) {
        const char c = location[i];
        if (c == ':') return i >= 2 ? i : 0;  // one letter would be a drive, not a scheme
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

bool HasFileScheme(std::string_view location) {
    const std::size_t length = SchemeLength(location);
    if (length != 4) return false;
    std::string scheme(location.substr(0, 4));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "file";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// "file:///a/b", "file://localhost/a/b" and "file:/a/b" all name /a/b.
std::string PathOfFileUrl(std::string_view url) {
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    return PercentDecoded(rest);
}

std::string FolderOf(std::string_view base) {
    const std::string basePath = HasFileScheme(base) ? PathOfFileUrl(base) : std::string(base);
    const std::size_t slash = basePath.rfind('/');
    return slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
}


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
    const std::string folder = slash == std::string_view::npos ? "/" : std::string(from.path.substr(0, slash + 1));
    return Joined(from.scheme, from.authority, folder + std::string(path), rest);
}

// Only a URL with an authority ("scheme://host...") names something on
// another machine; "notes:1.xml" is a file name that happens to hold a colon.
bool IsRemoteLocation(std::string_view location) {
    const std::size_t scheme = SchemeLength(location);
    return scheme != 0 && !HasFileScheme(location) && location.substr(scheme).starts_with("://");
}

std::string LocalPathOf(std::string_view location, std::string_view base) {
    if (HasFileScheme(location)) return PathOfFileUrl(location);
    if (location.starts_with('/')) return std::string(location);
    const bool relativeToBase = !base.empty();
    std::string path = relativeToBase ? FolderOf(base) : std::string();
    // A reference inside a document is a URI reference: %20 means a space.
    path += relativeToBase ? PercentDecoded(location) : std::string(location);
    return path;
}

}  // namespace ostrel
