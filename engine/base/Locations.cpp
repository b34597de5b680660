#include "Locations.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <new>

#include "LibXml2.h"

namespace ostrel {
namespace {

using LibraryText = std::unique_ptr<char, LibXml2Free>;
struct UriFree {
    void operator()(xmlURI* uri) const { LibXml2().freeURI(uri); }
};
using ParsedUri = std::unique_ptr<xmlURI, UriFree>;

const xmlChar* AsXml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

LibraryText Taken(xmlChar* text) {
    if (!text) throw std::bad_alloc();
    return LibraryText(reinterpret_cast<char*>(text));
}

// The characters that give a URI its parts, kept as written when a location
// is handed to libxml2; brackets only around an IPv6 host.
constexpr const char* kDelimiters = ":/?#@!$&'()*+,;=";
constexpr const char* kDelimitersAndBrackets = ":/?#@!$&'()*+,;=[]";
// A file: URL names a file, and a file name may hold '?' and '#'.
constexpr const char* kFileUrlDelimiters = ":/@!$&'()*+,;=";

// libxml2's parser refuses what file names and sloppy documents hold (a
// space, a byte that is not ASCII, a lone '%', a '[' in a path). Those bytes,
// and every '%', are escaped before a location is handed to it, and what it
// gives back is decoded once: the parts then read exactly as written, the
// escapes a location holds included.
std::string Escaped(std::string_view text, const char* kept) {
    const std::string copy(text);
    return Taken(LibXml2().uriEscapeStr(AsXml(copy.c_str()), AsXml(kept))).get();
}

ParsedUri ParsedAs(const std::string& escaped) { return ParsedUri(LibXml2().parseURI(escaped.c_str())); }

// `location` escaped as libxml2 parses it, or nothing when its parts are
// not a URI's (a port that is not a number, say).
std::optional<std::string> EscapedForParser(std::string_view location, const char* kept = kDelimiters) {
    if (std::string escaped = Escaped(location, kept); ParsedAs(escaped)) return escaped;
    // An IPv6 host is written in brackets, which a path may not hold as they are.
    if (kept != kDelimiters) return std::nullopt;
    if (std::string escaped = Escaped(location, kDelimitersAndBrackets); ParsedAs(escaped)) return escaped;
    return std::nullopt;
}

// Its parts as written; null when it has none.
ParsedUri Parsed(std::string_view location, const char* kept = kDelimiters) {
    const auto escaped = EscapedForParser(location, kept);
    return escaped ? ParsedAs(*escaped) : ParsedUri();
}

std::string Unescaped(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return std::string(text);
    return Taken(reinterpret_cast<xmlChar*>(
                     LibXml2().uriUnescapeString(text.data(), static_cast<int>(text.size()), nullptr)))
        .get();
}

// "%00" is kept as written: a NUL would end the name there, and another
// file would be opened than the one named.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t at = 0;;) {
        const std::size_t nul = text.find("%00", at);
        decoded += Unescaped(text.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at));
        if (nul == std::string_view::npos) return decoded;
        decoded += "%00";
        at = nul + 3;
    }
}

// The location the parts make, written as they were.
std::string Written(xmlURI& uri) { return PercentDecoded(Taken(LibXml2().saveUri(&uri)).get()); }

bool HasFileScheme(std::string_view location) { return SchemeOf(location) == "file"; }

// "file:///a/b", "file://localhost/a/b" and "file:/a/b" all name /a/b.
std::string PathOfFileUrl(std::string_view url) {
    const ParsedUri uri = Parsed(url, kFileUrlDelimiters);
    return uri && uri->path ? PercentDecoded(uri->path) : std::string();
}

std::string FolderOf(std::string_view base) {
    const std::string path = HasFileScheme(base) ? PathOfFileUrl(base) : std::string(base);
    return std::filesystem::path(path).remove_filename().string();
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

// libxml2 folds an empty segment away as it takes dot segments out
// ("/a//../x" is "/x" to it and "/a/x" to RFC 3986; "x//y" loses its "//"),
// in xmlNormalizeURIPath and in xmlBuildURI: while it works, each empty
// segment holds this byte, which no location handed to it holds.
constexpr char kEmptySegment = '\x01';

std::string WithEmptySegmentsMarked(std::string_view path) {
    std::string marked;
    for (const char c : path) {
        if (c == '/' && !marked.empty() && marked.back() == '/') marked.push_back(kEmptySegment);
        marked.push_back(c);
    }
    if (marked.ends_with('/')) marked.push_back(kEmptySegment);
    return marked;
}

// `path` without dot segments; the root stays, where libxml2 leaves
// nothing of "/..".
std::string NormalizedPath(std::string_view path) {
    std::string work = WithEmptySegmentsMarked(Escaped(path, "/"));
    LibXml2().normalizeURIPath(work.data());
    work.resize(std::char_traits<char>::length(work.c_str()));
    std::erase(work, kEmptySegment);
    if (!work.starts_with('/')) work.insert(work.begin(), '/');  // ".." never climbs above the root
    return PercentDecoded(work);
}

void ReplacePath(xmlURI& uri, const std::string& path) {
    LibXml2().free(uri.path);
    uri.path = Taken(LibXml2().strDup(AsXml(path.c_str()))).release();
}

// The URI escaped, its empty segments marked, for xmlBuildURI.
std::string MarkedForBuilding(xmlURI& uri) {
    if (uri.path) ReplacePath(uri, WithEmptySegmentsMarked(uri.path));
    return Taken(LibXml2().saveUri(&uri)).get();
}

std::string WithoutMarks(std::string built) {
    constexpr std::string_view kEscapedMark = "%01";
    for (std::size_t at = built.find(kEscapedMark); at != std::string::npos; at = built.find(kEscapedMark, at))
        built.erase(at, kEscapedMark.size());
    return built;
}

}  // namespace

bool HasDotSegment(std::string_view path) {
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment =
            path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (segment == "." || segment == "..") return true;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return false;
}

std::string WithoutDotSegments(std::string_view location) {
    const ParsedUri uri = Parsed(location);
    if (!uri || !uri->path) return std::string(location);
    const std::string path = WithDotsDecoded(uri->path);
    // Only a hierarchical path: with an authority or a scheme, it begins
    // with '/' ("urn:x:../y" is a name).
    if (!path.starts_with('/') || !HasDotSegment(path)) return std::string(location);
    ReplacePath(*uri, NormalizedPath(path));
    return Written(*uri);
}

// Only the scheme is handed to libxml2: what follows it may be anything a
// file name holds.
std::string SchemeOf(std::string_view location) {
    const std::size_t colon = location.find(':');
    if (colon == std::string_view::npos) return {};
    const std::string candidate(location.substr(0, colon + 1));
    const ParsedUri uri(LibXml2().parseURIRaw(candidate.c_str(), 1));
    if (!uri || !uri->scheme) return {};
    std::string scheme(uri->scheme);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool IsFetchableUrl(std::string_view location) {
    const std::string scheme = SchemeOf(location);
    return (scheme == "http" || scheme == "https") && location.substr(scheme.size()).starts_with("://");
}

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference) {
    if (!SchemeOf(reference).empty()) return std::string(reference);
    // A control byte is no part of a URL, and this one marks empty segments.
    if (base.find(kEmptySegment) != std::string_view::npos || reference.find(kEmptySegment) != std::string_view::npos)
        return std::nullopt;
    const ParsedUri from = Parsed(base);
    ParsedUri to = Parsed(reference);
    // A first segment with a colon ("1a:b.xsd") is not a scheme; RFC 3986
    // writes such a path with "./" before it.
    if (!to && !reference.starts_with('/')) to = Parsed("./" + std::string(reference));
    if (!from || !to) return std::nullopt;
    const LibraryText built =
        Taken(LibXml2().buildURI(AsXml(MarkedForBuilding(*to).c_str()), AsXml(MarkedForBuilding(*from).c_str())));
    // libxml2 leaves an absolute path ("/a/../b") and a "//host/a/../b" as
    // written, and "%2E%2E" is a ".." too.
    const ParsedUri uri = Parsed(WithoutDotSegments(PercentDecoded(WithoutMarks(built.get()))));
    if (!uri) return std::nullopt;
    // "../.." from "http://host/a/b" is the root, where libxml2 loses the '/'.
    if (uri->server && !uri->path) ReplacePath(*uri, "/");
    return Written(*uri);
}

// Only a URL with an authority ("scheme://host...") names something on
// another machine; "notes:1.xml" is a file name that happens to hold a
// colon, and "c://x" a drive's.
bool IsRemoteLocation(std::string_view location) {
    const std::string scheme = SchemeOf(location);
    return scheme.size() >= 2 && scheme != "file" && location.substr(scheme.size()).starts_with("://");
}

std::string UriPathOf(std::string_view path) { return Escaped(path, "/"); }

std::string FileUrlOf(std::string_view path) { return "file://" + UriPathOf(path); }

std::string LocalPathOf(std::string_view location, std::string_view base) {
    if (HasFileScheme(location)) return PathOfFileUrl(location);
    if (location.starts_with('/') || base.empty()) return std::string(location);
    // A reference inside a document is a URI reference: %20 means a space.
    // It is joined to the folder rather than resolved as a URI, whose ".."
    // would be folded away before the system follows a link in the folder,
    // and another file opened.
    return FolderOf(base) + PercentDecoded(location);
}

}  // namespace ostrel
