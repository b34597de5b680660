#include "LibraryMemory.h"

#include <algorithm>
#include <functional>
#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>

#include "Sanitizers.h"

namespace ostrel::binding {
namespace {

// What the library's initialisation asks for, with room to spare; what
// does not fit goes to the heap.
constexpr std::size_t kInitialisationBytes = std::size_t{64} << 10;
// As the heap aligns what operator new gives.
constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// At least one step, so that every block has an address of its own.
std::size_t Aligned(std::size_t bytes) { return std::max((bytes + kAlignment - 1) & ~(kAlignment - 1), kAlignment); }

}  // namespace

LibraryMemory& LibraryMemory::Instance() {
    static LibraryMemory* const memory = new LibraryMemory(kInitialisationBytes);
    return *memory;
}

LibraryMemory::LibraryMemory(std::size_t blockBytes) : blockBytes_(blockBytes) {}

// Under AddressSanitizer nothing is carved: blocks from the heap keep the
// guards that catch an overrun or a use after release.
void LibraryMemory::BeginInitialisation() {
    if (begun_ || kAddressSanitizer) return;
    begun_ = true;
    block_.reset(new (std::nothrow) std::byte[blockBytes_]);
    carving_.store(block_ != nullptr, std::memory_order_relaxed);
}

void LibraryMemory::EndInitialisation() { carving_.store(false, std::memory_order_relaxed); }

void* LibraryMemory::allocate(XMLSize_t size) {
    if (carving_.load(std::memory_order_relaxed) && size <= blockBytes_ - used_ &&
        Aligned(size) <= blockBytes_ - used_) {
        void* block = block_.get() + used_;
        used_ += Aligned(size);
        return block;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        throw xercesc::OutOfMemoryException();
    }
}

// A carved block stays where it is until the process ends.
void LibraryMemory::deallocate(void* block) {
    if (!block || Carved(block)) return;
    ::operator delete(block);
}

bool LibraryMemory::Carved(const void* block) const {
    const std::byte* const start = block_.get();
    return start && std::greater_equal<>()(block, start) && std::less<>()(block, start + blockBytes_);
}

}  // namespace ostrel::binding
