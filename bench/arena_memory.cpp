/*
 * Puts a header in front of each block, from which deallocate learns where the block belongs, as
 * it is not told the size. Small requests try their class's free list before cutting bytes from
 * the current slab; larger ones go to operator new. The manager owns the slabs, so small blocks
 * die with it.
 */
#include "arena_memory.h"

#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace ostrel::bench {
namespace {

// Every block starts with a header that names its class; kLarge marks one
// taken from the heap. The header keeps the block 16-byte aligned.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kLarge = ~std::size_t{0};
constexpr std::size_t kMaxBlockBytes = std::size_t{128} << 20;

std::size_t& ClassOf(void* header) { return *static_cast<std::size_t*>(header); }

}  // namespace

xercesc::MemoryManager* ArenaMemory::getExceptionMemoryManager() {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* ArenaMemory::Carve(std::size_t bytes) {
    // The old slab's tail is given up. The largest carve is 16 + 63 * 16 = 1024 bytes, so a fresh
    // slab always suffices.
    if (left_ < bytes) {
        slabs_.push_back(std::make_unique_for_overwrite<std::byte[]>(kSlabBytes));
        cursor_ = slabs_.back().get();
        left_ = kSlabBytes;
    }
    void* block = cursor_;
    cursor_ += bytes;
    left_ -= bytes;
    return block;
}

void* ArenaMemory::allocate(XMLSize_t size) {
    if (size > kMaxBlockBytes) throw xercesc::OutOfMemoryException();
    // Rounds up: 20 bytes give class 2, a 48-byte carve; 1008 give class 63, and 1009 go to the
    // heap.
    const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
    void* header = nullptr;
    if (sizeClass < kClasses) {
        if (FreeBlock* reused = free_[sizeClass]) {
            free_[sizeClass] = reused->next;
            header = reused;
        } else {
            header = Carve(kHeader + sizeClass * kGrain);
        }
        ClassOf(header) = sizeClass;
    } else {
        header = ::operator new(kHeader + size, std::nothrow);
        if (!header) throw xercesc::OutOfMemoryException();
        ClassOf(header) = kLarge;
    }
    return static_cast<std::byte*>(header) + kHeader;
}

void ArenaMemory::deallocate(void* block) {
    if (!block) return;
    void* header = static_cast<std::byte*>(block) - kHeader;
    const std::size_t sizeClass = ClassOf(header);
    if (sizeClass == kLarge) {
        ::operator delete(header);
        return;
    }
    // The link overwrites the class number, so that is read first and allocate writes it again on
    // reuse.
    auto* freed = static_cast<FreeBlock*>(header);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
}

}  // namespace ostrel::bench
