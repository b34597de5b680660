// A trial memory manager for the parser: small blocks come from size-class
// free lists carved out of large slabs and are reused, never returned to
// the heap until the manager goes; large blocks go to the heap. Same bound
// on single blocks as the engine's. One parser, one thread.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>

namespace ostrel::bench {

class ArenaMemory final : public xercesc::MemoryManager {
public:
    ArenaMemory() = default;
    ArenaMemory(const ArenaMemory&) = delete;
    ArenaMemory& operator=(const ArenaMemory&) = delete;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 64;  // blocks up to 1 KiB
    static constexpr std::size_t kSlabBytes = std::size_t{1} << 20;

    struct FreeBlock {
        FreeBlock* next;
    };
    void* Carve(std::size_t bytes);

    std::array<FreeBlock*, kClasses> free_{};
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
    std::byte* cursor_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace ostrel::bench
