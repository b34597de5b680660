// The parser's memory manager: plain heap memory, but no single block above
// a bound. Only input built to blow up needs a block that large (an
// attribute grown from entity references, say), so such a parse fails
// early with "out of memory" instead of taking the machine's memory.
#pragma once

#include <cstddef>

#include <xercesc/framework/MemoryManager.hpp>

namespace ostrel::xerces {

inline constexpr std::size_t kMaxBlockBytes = std::size_t{128} << 20;

class BoundedMemory final : public xercesc::MemoryManager {
public:
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;
};

// One instance serves every parser; it keeps no state.
BoundedMemory& ParserMemory();

}  // namespace ostrel::xerces
