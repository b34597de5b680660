#include "CatalogSet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "LibXml2.h"
#include "Locations.h"
#include "ReadableFile.h"

namespace ostrel {
namespace {

constexpr const char* kDefaultSystemCatalog = "/etc/xml/catalog";
constexpr const char* kCatalogNamespace = "urn:oasis:names:tc:entity:xmlns:xml:catalog";

const char* Text(const xmlChar* text) { return reinterpret_cast<const char*>(text); }
const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2 would otherwise write its complaints about a catalog to stderr.
void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

int LocalOnlyMatch(const char* location) { return location && !IsRemoteLocation(location); }

using LibraryText = std::unique_ptr<xmlChar, LibXml2Free>;

// libxml2 takes the path of a catalog as a URI where it can be one ("/a%41/"
// is "/aA/" to it) and escapes it where it cannot ("/my dir/" becomes
// "/my%20dir/"), and writes what it answers from the catalog, and the
// locations of the catalogs it leads to, against that: an answer inside the
// folder of a catalog loaded here is read against the folder as it is
// named; any other answer is a URI. Both tables are kept for the process,
// as libxml2 keeps its catalogs, and used under LibraryCatalogs().
struct LibraryFolder {
    std::string written;  // as libxml2 writes it, ending in '/'
    std::string url;      // its file: URL
};

std::vector<LibraryFolder>& LibraryFolders() {
    static std::vector<LibraryFolder> folders;
    return folders;
}

std::set<std::string>& PathsGivenToLibrary() {
    static std::set<std::string> paths;
    return paths;
}

void NoteGivenToLibrary(const std::string& path) {
    if (!PathsGivenToLibrary().insert(path).second) return;
    const LibraryText uri(LibXml2().pathToURI(XmlText(path.c_str())));
    const LibraryText inFolder(uri ? LibXml2().buildURI(XmlText("a"), uri.get()) : nullptr);
    if (!inFolder) return;
    std::string written(Text(inFolder.get()));
    written.pop_back();
    const std::string folder = std::filesystem::path(path).remove_filename().string();
    LibraryFolders().push_back({std::move(written), FileUrlOf(folder)});
}

// What libxml2 answered, as a location LocalPathOf reads right.
std::string FromLibrary(const std::string& answer) {
    if (!answer.starts_with('/')) return answer;  // a URL already, or relative
    const LibraryFolder* inside = nullptr;
    for (const LibraryFolder& folder : LibraryFolders())
        if (answer.starts_with(folder.written) && (!inside || folder.written.size() > inside->written.size()))
            inside = &folder;
    if (inside) return inside->url + answer.substr(inside->written.size());
    return "file://" + answer;
}

std::string PathOfLibraryLocation(const char* location) {
    if (PathsGivenToLibrary().contains(location)) return location;
    return LocalPathOf(FromLibrary(location));
}

// libxml2 opens the catalogs a catalog leads to (nextCatalog, delegates)
// itself, with a blocking open: a FIFO there would hang the run, and every
// other run with it, waiting on the catalog lock. Only regular files are
// opened, at every level of a chain.
void* RegularFileOpen(const char* location) {
    if (!location || IsRemoteLocation(location)) return nullptr;
    OpenFailure failure;
    OpenedFile file = OpenRegularFile(PathOfLibraryLocation(location), failure);
    if (file.descriptor() < 0) return nullptr;
    FILE* stream = ::fdopen(file.descriptor(), "rb");
    if (stream) file.release();
    return stream;
}

xmlExternalEntityLoader defaultLoader = nullptr;

xmlParserInputPtr LocalOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (url && IsRemoteLocation(url)) return nullptr;
    return defaultLoader(url, id, context);
}

// libxml2 keeps the catalog files that catalogs lead to (nextCatalog,
// delegates) in one table for the whole process, filled while resolving
// without a lock of its own unless its default catalog was set up: sets
// used on several threads at once (a batch's workers, concurrent runs)
// would parse one file twice and lose a copy. Every call into its
// catalogs takes this lock.
std::mutex& LibraryCatalogs() {
    static std::mutex lock;
    return lock;
}

// Once per process, before any catalog is read: libxml2 may open files by
// its own input handlers (which include http and ftp) and entity loader;
// both are narrowed to local files here.
void PrepareLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        const LibXml2Library& xml = LibXml2();
        xml.cleanupInputCallbacks();
        xml.registerInputCallbacks(LocalOnlyMatch, RegularFileOpen, xml.fileRead, xml.fileClose);
        defaultLoader = xml.getExternalEntityLoader();
        xml.setExternalEntityLoader(LocalOnlyLoader);
        xml.thrDefSetGenericErrorFunc(nullptr, Silent);
        xml.setGenericErrorFunc(nullptr, Silent);
        xml.thrDefSetStructuredErrorFunc(nullptr, SilentStructured);
        xml.setStructuredErrorFunc(nullptr, SilentStructured);
    });
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// An entry that maps every identifier ending so (OASIS XML Catalogs 1.1),
// which libxml2 does not know.
struct SuffixEntry {
    std::string suffix;
    std::string target;
};

struct SuffixEntries {
    std::vector<SuffixEntry> system;
    std::vector<SuffixEntry> uri;
};

bool InCatalogNamespace(const xmlNode& node) {
    return node.type == XML_ELEMENT_NODE && node.ns && std::strcmp(Text(node.ns->href), kCatalogNamespace) == 0;
}

std::string Attribute(const xmlNode& node, const char* name) {
    const LibraryText value(LibXml2().getProp(&node, XmlText(name)));
    return value ? Text(value.get()) : "";
}

// The target of an entry, made absolute against the entry's xml:base or
// the catalog's own location.
std::string Target(xmlDoc& document, const xmlNode& node, const std::string& uri) {
    const LibraryText base(LibXml2().nodeGetBase(&document, &node));
    const LibraryText absolute(LibXml2().buildURI(XmlText(uri.c_str()), base.get()));
    return absolute ? Text(absolute.get()) : uri;
}

void CollectSuffixes(xmlDoc& document, const xmlNode& parent, SuffixEntries& entries) {
    for (const xmlNode* node = parent.children; node; node = node->next) {
        if (!InCatalogNamespace(*node)) continue;
        const std::string name = Text(node->name);
        if (name == "group") CollectSuffixes(document, *node, entries);
        else if (name == "systemSuffix")
            entries.system.push_back(
                {Attribute(*node, "systemIdSuffix"), Target(document, *node, Attribute(*node, "uri"))});
        else if (name == "uriSuffix")
            entries.uri.push_back({Attribute(*node, "uriSuffix"), Target(document, *node, Attribute(*node, "uri"))});
    }
}

std::optional<std::string> LongestSuffixMatch(const std::vector<SuffixEntry>& entries, std::string_view id) {
    const SuffixEntry* best = nullptr;
    for (const SuffixEntry& entry : entries)
        if (!entry.suffix.empty() && id.ends_with(entry.suffix) && (!best || entry.suffix.size() > best->suffix.size()))
            best = &entry;
    if (!best) return std::nullopt;
    return best->target;
}

// Reads the whole catalog once to be sure it is one (libxml2 itself only
// reads it at the first look-up and then passes over a broken one), and
// keeps its suffix entries.
SuffixEntries ReadCatalog(const std::string& path) {
    OpenFailure failure;
    if (OpenRegularFile(path, failure).descriptor() < 0)
        throw CatalogError("The catalog '" + path + "' cannot be read: " + failure.description);
    const LibXml2Library& xml = LibXml2();
    std::unique_ptr<xmlParserCtxt, decltype(xml.freeParserCtxt)> context(xml.newParserCtxt(), xml.freeParserCtxt);
    if (!context) throw std::bad_alloc();
    std::unique_ptr<xmlDoc, decltype(xml.freeDoc)> document(
        xml.ctxtReadFile(context.get(), path.c_str(), nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xml.freeDoc);
    if (!document) {
        const xmlError* error = xml.ctxtGetLastError(context.get());
        std::ostringstream text;
        text << "The catalog '" << path << "' is not well-formed XML";
        if (error) text << " (line " << error->line << "): " << Trimmed(error->message);
        throw CatalogError(text.str());
    }
    const xmlNode* root = xml.docGetRootElement(document.get());
    const bool isCatalog = root && std::strcmp(Text(root->name), "catalog") == 0 && root->ns &&
                           std::strcmp(Text(root->ns->href), kCatalogNamespace) == 0;
    if (!isCatalog)
        throw CatalogError("The file '" + path + "' is not an XML catalog: its root element is not <catalog> in " +
                           "the namespace " + kCatalogNamespace);
    SuffixEntries entries;
    CollectSuffixes(*document, *root, entries);
    return entries;
}

std::vector<std::string> EnvironmentCatalogs() {
    std::vector<std::string> files;
    const char* value = std::getenv("XML_CATALOG_FILES");
    if (!value) return files;
    std::istringstream words(value);
    for (std::string word; words >> word;) files.push_back(word);
    return files;
}

// Local and absolute; a remote catalog is refused.
std::string AbsolutePath(const std::string& file) {
    if (IsRemoteLocation(file))
        throw CatalogError("The catalog '" + file + "' is remote: only local catalogs are read");
    std::error_code error;
    return std::filesystem::absolute(LocalPathOf(file), error).lexically_normal().string();
}

std::optional<std::string> Taken(xmlChar* found) {
    const LibraryText answer(found);
    if (!answer) return std::nullopt;
    return Text(answer.get());
}

// A rewrite entry maps every identifier that starts with its prefix to its
// folder followed by the rest of the identifier. Identifiers are looked up
// without dot segments, so that "prefix/../../x" cannot climb out of the
// folder; a local target that still has one (spelled so that it survived,
// as %2F..) may leave the folder and is no mapping at all. libxml2 takes
// relative targets against the catalog without dot segments, so only a
// target written absolute with one is refused with them. What passes is a
// location LocalPathOf reads right (FromLibrary).
std::optional<std::string> InsideItsFolder(std::optional<std::string> answer) {
    std::optional<std::string> target = answer ? std::optional(FromLibrary(*answer)) : std::nullopt;
    if (target && !IsRemoteLocation(*target) && HasDotSegment(LocalPathOf(*target))) return std::nullopt;
    return target;
}

}  // namespace

struct CatalogSet::Catalog {
    Catalog(xmlCatalogPtr c, SuffixEntries s) : catalog(c), suffixes(std::move(s)) {}
    ~Catalog() { LibXml2().freeCatalog(catalog); }
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;
    xmlCatalogPtr catalog;
    SuffixEntries suffixes;
};

std::string SystemCatalogPath() {
    const char* chosen = std::getenv("OSTREL_SYSTEM_CATALOG");
    return chosen && *chosen ? chosen : kDefaultSystemCatalog;
}

CatalogSet::~CatalogSet() {
    const std::lock_guard lock(LibraryCatalogs());
    catalogs_.clear();
}

std::shared_ptr<const CatalogSet> CatalogSet::Load(const CatalogChoice& choice) {
    std::shared_ptr<CatalogSet> set(new CatalogSet);
    const std::lock_guard lock(LibraryCatalogs());
    for (const std::string& file : choice.files) set->Add(AbsolutePath(file));
    if (choice.useEnvironment)
        for (const std::string& file : EnvironmentCatalogs()) set->Add(AbsolutePath(file));
    if (!choice.useSystemCatalog) return set;
    std::error_code error;
    if (const std::string system = AbsolutePath(SystemCatalogPath()); std::filesystem::exists(system, error))
        set->pendingSystemCatalog_ = system;
    return set;
}

void CatalogSet::LoadPendingSystemCatalog() const {
    if (!pendingSystemCatalog_) return;
    const std::string path = *std::exchange(pendingSystemCatalog_, std::nullopt);
    try {
        Add(path);
    } catch (const CatalogError&) {
        // Not named by the user: left out like a missing one.
    }
}

void CatalogSet::Add(const std::string& path) const {
    for (const std::string& known : files_)
        if (known == path) return;
    // Only here: a run that reads no catalog does without libxml2's parser.
    PrepareLibrary();
    NoteGivenToLibrary(path);
    SuffixEntries suffixes = ReadCatalog(path);
    xmlCatalogPtr catalog = LibXml2().loadACatalog(path.c_str());
    if (!catalog) throw CatalogError("The catalog '" + path + "' cannot be loaded");
    catalogs_.push_back(std::make_unique<Catalog>(catalog, std::move(suffixes)));
    files_.push_back(path);
}

std::optional<std::string> CatalogSet::ResolveSystem(std::string_view publicId, std::string_view systemId) const {
    if (publicId.empty() && systemId.empty()) return std::nullopt;
    const std::string publicText(publicId), systemText = WithoutDotSegments(systemId);
    const std::lock_guard lock(LibraryCatalogs());
    LoadPendingSystemCatalog();
    for (const auto& entry : catalogs_) {
        auto found =
            Taken(LibXml2().aCatalogResolve(entry->catalog, publicId.empty() ? nullptr : XmlText(publicText.c_str()),
                                            systemId.empty() ? nullptr : XmlText(systemText.c_str())));
        if (!found && !systemId.empty()) found = LongestSuffixMatch(entry->suffixes.system, systemText);
        if (found) return InsideItsFolder(std::move(found));
    }
    return std::nullopt;
}

std::optional<std::string> CatalogSet::ResolveUri(std::string_view uri) const {
    if (uri.empty()) return std::nullopt;
    const std::string text = WithoutDotSegments(uri);
    const std::lock_guard lock(LibraryCatalogs());
    LoadPendingSystemCatalog();
    for (const auto& entry : catalogs_) {
        auto found = Taken(LibXml2().aCatalogResolveURI(entry->catalog, XmlText(text.c_str())));
        if (!found) found = LongestSuffixMatch(entry->suffixes.uri, text);
        if (found) return InsideItsFolder(std::move(found));
    }
    return std::nullopt;
}

}  // namespace ostrel

ostrel::LoadedCatalogs ostrel::LoadCatalogs(const CatalogChoice& choice) { return CatalogSet::Load(choice); }
