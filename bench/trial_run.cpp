// bench-trial: tries changes proposed for the engine on raw Xerces-C set up
// as bench-xerces is, so that each can be measured alone against the
// engine's present way of doing the same work.
//
// usage: bench-trial [--path none|engine|lean|check] [--memory default|engine|malloc|arena]
//                    DOCUMENT SCHEMA
//   --path engine   element path and event views as the engine's bridge makes them
//   --path lean     the same with LeanPath and lengths measured once
//   --path check    both, comparing their paths at every event
//   --memory engine the engine's PooledMemory; malloc: BoundedMalloc;
//                   arena: ArenaMemory; default: the library's
// Exits 0 when the document was read to its end (and, with check, the paths
// always agreed), 2 otherwise.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "arena_memory.h"
#include "bounded_malloc.h"
#include "raw_parser.h"
#include "schema_pool.h"
#include "trial_handlers.h"
#include "xerces/PooledMemory.h"

namespace {

using namespace ostrel::bench;

struct Options {
    std::string path = "none";
    std::string memory = "default";
    std::string document;
    std::string schema;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--path" && i + 1 < argc) options.path = argv[++i];
        else if (arg == "--memory" && i + 1 < argc) options.memory = argv[++i];
        else if (arg.starts_with("--")) return std::nullopt;
        else if (options.document.empty()) options.document = arg;
        else if (options.schema.empty()) options.schema = arg;
        else return std::nullopt;
    }
    if (options.schema.empty()) return std::nullopt;
    return options;
}

// The engine's content handler does nothing with most events, behind a virtual call.
struct NullSink final : ContentSink {
    void Start(std::u16string_view, std::u16string_view, std::u16string_view) override {}
    void End(std::u16string_view, std::u16string_view, std::u16string_view) override {}
};

struct Platform {
    Platform() { xercesc::XMLPlatformUtils::Initialize(); }
    ~Platform() { xercesc::XMLPlatformUtils::Terminate(); }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
};

std::unique_ptr<xercesc::MemoryManager> OwnMemory(const std::string& name) {
    if (name == "malloc") return std::make_unique<BoundedMalloc>();
    if (name == "arena") return std::make_unique<ArenaMemory>();
    return nullptr;
}

std::unique_ptr<CountingHandler> HandlerFor(const std::string& name, ContentSink& sink) {
    if (name == "engine") return std::make_unique<EngineShapedHandler>(sink);
    if (name == "lean") return std::make_unique<LeanHandler>(sink);
    if (name == "check") return std::make_unique<CheckingHandler>(sink);
    if (name == "none") return std::make_unique<CountingHandler>();
    return nullptr;
}

bool Parse(xercesc::SAX2XMLReaderImpl& reader, const std::string& document) {
    XMLCh* path = xercesc::XMLString::transcode(document.c_str());
    const xercesc::LocalFileInputSource input(path);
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
    NullSink sink;
    const std::unique_ptr<CountingHandler> handler = HandlerFor(options.path, sink);
    const std::unique_ptr<xercesc::MemoryManager> own = OwnMemory(options.memory);
    ostrel::xerces::PooledMemory engineMemory;
    xercesc::MemoryManager* memory = options.memory == "engine" ? &engineMemory : own.get();
    if (!handler || (options.memory != "default" && !memory)) return 2;
    bool finished = false;
    {
        RawParser parser(pool.get(), {.validate = true, .memory = memory});
        parser.Reader().setContentHandler(handler.get());
        parser.Reader().setErrorHandler(handler.get());
        finished = Parse(parser.Reader(), options.document);
    }
    std::size_t mismatches = 0;
    if (const auto* checking = dynamic_cast<const CheckingHandler*>(handler.get())) mismatches = checking->Mismatches();
    std::printf("errors: %zu, fatal errors: %zu, path mismatches: %zu\n", handler->Errors(), handler->Fatal(),
                mismatches);
    return finished && handler->Fatal() == 0 && mismatches == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench-trial [--path none|engine|lean|check] "
                     "[--memory default|engine|malloc|arena] DOCUMENT SCHEMA\n");
        return 2;
    }
    const Platform platform;
    return Run(*options);
}
