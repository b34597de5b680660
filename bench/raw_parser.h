// The yardstick parser: Xerces-C's own SAX2 reader with the engine's
// validation and safety settings, and nothing of the engine around it.
#pragma once

#include <cstddef>
#include <memory>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace ostrel::bench {

struct RawSettings {
    bool validate = true;
    // Null: the library's default memory manager.
    xercesc::MemoryManager* memory = nullptr;
    // Zero: the library's default size of the scanner's character buffer.
    std::size_t inputBufferSize = 0;
};

// The engine's entity expansion limit, in references.
inline constexpr std::size_t kEntityReferenceLimit = 100'000;

class RawParser {
public:
    RawParser(xercesc::XMLGrammarPool* pool, const RawSettings& settings);
    RawParser(const RawParser&) = delete;
    RawParser& operator=(const RawParser&) = delete;

    xercesc::SAX2XMLReaderImpl& Reader() { return *reader_; }

private:
    void ApplyValidation(bool validate);
    void ApplySafety();

    xercesc::SecurityManager security_;
    std::unique_ptr<xercesc::SAX2XMLReaderImpl> reader_;
};

}  // namespace ostrel::bench
