// bench-trial: tries changes proposed for the engine on raw Xerces-C set up
// as bench-xerces is, so that each can be measured alone against the
// engine's present way of doing the same work.
//
// usage: bench-trial [--memory default|engine|malloc] DOCUMENT SCHEMA
//   --memory engine the engine's PooledMemory; malloc: BoundedMalloc;
//                   default: the library's
// Exits 0 when the document was read to its end, 2 otherwise.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "bounded_malloc.h"
#include "error_counter.h"
#include "raw_parser.h"
#include "schema_pool.h"
#include "xerces/PooledMemory.h"

namespace {

using namespace ostrel::bench;

struct Options {
    std::string memory = "default";
    std::string document;
    std::string schema;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The value is checked later, in Run. A trailing --memory with nothing after it fails this
        // test and is refused by the next branch as an unknown option.
        if (arg == "--memory" && i + 1 < argc) options.memory = argv[++i];
        else if (arg.starts_with("--")) return std::nullopt;
        else if (options.document.empty()) options.document = arg;
        else if (options.schema.empty()) options.schema = arg;
        else return std::nullopt;
    }
    // The schema is filled only once the document is, so this one test covers both.
    if (options.schema.empty()) return std::nullopt;
    return options;
}

// Xerces must be initialised before any other use of it and terminated after the last. A copy
// would terminate it a second time, hence the deleted copying.
struct Platform {
    Platform() { xercesc::XMLPlatformUtils::Initialize(); }
    ~Platform() { xercesc::XMLPlatformUtils::Terminate(); }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
};

// Gives null for every name but malloc; Run tells the valid ones from the unknown.
std::unique_ptr<xercesc::MemoryManager> OwnMemory(const std::string& name) {
    if (name == "malloc") return std::make_unique<BoundedMalloc>();
    return nullptr;
}

bool Parse(xercesc::SAX2XMLReaderImpl& reader, const std::string& document) {
    XMLCh* path = xercesc::XMLString::transcode(document.c_str());
    const xercesc::LocalFileInputSource input(path);
    // The input source has made its own copy of the path, so the transcoded one can go before the
    // parse.
    xercesc::XMLString::release(&path);
    try {
        reader.parse(input);
        return true;
    } catch (const xercesc::XMLException&) {
        std::fprintf(stderr, "bench-trial: the parser failed\n");
    }
    return false;
}

int Run(const Options& options) {
    std::string why;
    const GrammarPool pool = LoadSchemaPool(options.schema, why);
    if (!pool) {
        std::fprintf(stderr, "bench-trial: %s\n", why.c_str());
        return 2;
    }
    ErrorCounter counter;
    const std::unique_ptr<xercesc::MemoryManager> own = OwnMemory(options.memory);
    ostrel::xerces::PooledMemory engineMemory;
    xercesc::MemoryManager* memory = options.memory == "engine" ? &engineMemory : own.get();
    // Null is right for "default" alone. A name such as "foo" matches neither manager, leaves the
    // pointer null and ends the run here with 2.
    if (options.memory != "default" && !memory) return 2;
    bool finished = false;
    {
        // The block destroys the parser while the pool, the counter and the memory managers it was
        // given still exist.
        RawParser parser(pool.get(), {.validate = true, .memory = memory});
        parser.Reader().setContentHandler(&counter);
        parser.Reader().setErrorHandler(&counter);
        finished = Parse(parser.Reader(), options.document);
    }
    std::printf("errors: %zu, fatal errors: %zu\n", counter.Errors(), counter.Fatal());
    // Validity errors leave the status alone: 3 errors and no fatal one exit 0, while a single
    // fatal error exits 2 even when the parse returned normally.
    return finished && counter.Fatal() == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench-trial [--memory default|engine|malloc] DOCUMENT SCHEMA\n");
        return 2;
    }
    // Constructed before Run and destroyed after it, so the pool and parser, which are locals of
    // Run, are gone before the library is terminated.
    const Platform platform;
    return Run(*options);
}
