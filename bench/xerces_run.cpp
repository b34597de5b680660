// bench-xerces: the yardstick. Parses DOCUMENT with Xerces-C's own SAX2
// reader, set up as the engine sets up its parser, with a handler that only
// counts reports. With --no-validate: namespaces only, no schema.
//
// usage: bench-xerces [--no-validate] [--arena] [--input-buffer BYTES] DOCUMENT [SCHEMA]
//        bench-xerces [--arena] --batch SCHEMA DOCUMENT...
//
// --batch parses every DOCUMENT in turn with one parser and the schema
// loaded once: the floor for a batch run of many small files.
// --arena gives the parser the engine's pooled memory manager, and
// --input-buffer tries out another read size; the plain run is the yardstick. Exits 0 when the document was read to its
// end, whatever its validity, and 2 otherwise.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "error_counter.h"
#include "raw_parser.h"
#include "schema_pool.h"
#include "PooledMemory.h"

namespace {

using namespace ostrel::bench;

struct Options {
    bool validate = true;
    bool arena = false;
    std::size_t inputBuffer = 0;
    bool batch = false;
    std::vector<std::string> documents;
    std::string schema;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-validate") options.validate = false;
        else if (arg == "--arena") options.arena = true;
        else if (arg == "--input-buffer" && i + 1 < argc) options.inputBuffer = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--batch" && i + 1 < argc) {
            options.batch = true;
            options.schema = argv[++i];
        } else if (arg.starts_with("--")) return std::nullopt;
        else if (options.batch || options.documents.empty()) options.documents.emplace_back(arg);
        else if (options.schema.empty()) options.schema = arg;
        else return std::nullopt;
    }
    if (options.documents.empty() || (options.validate && options.schema.empty())) return std::nullopt;
    return options;
}

// The parser library, from the first line of main to the last.
struct Platform {
    Platform() { xercesc::XMLPlatformUtils::Initialize(); }
    ~Platform() { xercesc::XMLPlatformUtils::Terminate(); }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
};

bool Parse(RawParser& parser, const std::string& document) {
    XMLCh* path = xercesc::XMLString::transcode(document.c_str());
    const xercesc::LocalFileInputSource input(path);
    xercesc::XMLString::release(&path);
    try {
        parser.Reader().parse(input);
        return true;
    } catch (const xercesc::OutOfMemoryException&) {
        std::fprintf(stderr, "bench-xerces: out of memory\n");
    } catch (const xercesc::XMLException&) {
        std::fprintf(stderr, "bench-xerces: the parser failed\n");
    } catch (const xercesc::SAXException&) {
        std::fprintf(stderr, "bench-xerces: the parse was stopped\n");
    }
    return false;
}

int Run(const Options& options) {
    GrammarPool pool;
    if (options.validate) {
        std::string why;
        pool = LoadSchemaPool(options.schema, why);
        if (!pool) {
            std::fprintf(stderr, "bench-xerces: %s\n", why.c_str());
            return 2;
        }
    }
    std::unique_ptr<ostrel::binding::PooledMemory> arena;
    if (options.arena) arena = std::make_unique<ostrel::binding::PooledMemory>();
    ErrorCounter counter;
    bool finished = false;
    {
        RawParser parser(pool.get(),
                         {.validate = options.validate, .memory = arena.get(), .inputBufferSize = options.inputBuffer});
        parser.Reader().setContentHandler(&counter);
        parser.Reader().setErrorHandler(&counter);
        finished = true;
        for (const std::string& document : options.documents) finished = Parse(parser, document) && finished;
    }
    std::printf("errors: %zu, fatal errors: %zu, warnings: %zu\n", counter.Errors(), counter.Fatal(),
                counter.Warnings());
    return finished && counter.Fatal() == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench-xerces [--no-validate] [--arena] [--input-buffer BYTES] DOCUMENT [SCHEMA]\n"
                     "       bench-xerces [--arena] --batch SCHEMA DOCUMENT...\n");
        return 2;
    }
    const Platform platform;
    return Run(*options);
}
