#include "PooledMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include <sanitizer/asan_interface.h>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace ostrel::binding {
namespace {

// Every chunk starts with a header naming its size class, or kLarge for a
// block from the heap (which then also records its size). The parser keeps
// its own blocks aligned to 8 bytes, as the header leaves them.
struct Header {
    std::uint32_t sizeClass;
    std::uint32_t largeUnits;  // size of a large block, in kGrain units
};
static_assert(sizeof(Header) == 8);
constexpr std::uint32_t kLarge = ~std::uint32_t{0};

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }
void* BlockOf(void* chunk) { return static_cast<Header*>(chunk) + 1; }

// Under AddressSanitizer, memory the parser does not hold is poisoned, so
// a use after release is caught as it would be on the heap. Elsewhere these
// do nothing.
void Poison(void* from, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(from, bytes); }
void Unpoison(void* from, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(from, bytes); }

}  // namespace

void PooledMemory::SlabDeleter::operator()(std::byte* slab) const {
    Unpoison(slab, kSlabBytes);
    std::free(slab);
}

PooledMemory::~PooledMemory() { ChargeTo(nullptr); }

bool PooledMemory::ChargeTo(MemoryBudget* budget) {
    if (budget == budget_) return true;
    if (budget && !budget->Take(HeldBytes())) return false;
    if (budget_) budget_->Give(HeldBytes());
    budget_ = budget;
    return true;
}

xercesc::MemoryManager* PooledMemory::getExceptionMemoryManager() { return xercesc::XMLPlatformUtils::fgMemoryManager; }

namespace {
std::atomic<bool> askAtEveryRequest{false};
}  // namespace

void PooledMemory::AskCancelAtEveryRequest(bool on) { askAtEveryRequest.store(on, std::memory_order_relaxed); }

void PooledMemory::WatchCancel(const std::function<bool()>* cancelRequested, CancelPoints points) {
    const bool everyRequest = askAtEveryRequest.load(std::memory_order_relaxed);
    cancelRequested_ = cancelRequested && *cancelRequested ? cancelRequested : nullptr;
    askOnRequests_ = everyRequest || points == CancelPoints::RequestsAndPolls;
    requestsPerAsk_ = everyRequest ? 1 : kRequestsPerCancelAsk;
    requestsUntilAsk_ = cancelRequested_ && askOnRequests_ ? requestsPerAsk_ : kNeverAsk;
    cancelled_ = false;
}

// Fails once, at the first ask after the hook said yes: the parser's
// clean-up after the failure must be able to take memory again.
void PooledMemory::AskCancel() {
    requestsUntilAsk_ = cancelRequested_ && !cancelled_ && askOnRequests_ ? requestsPerAsk_ : kNeverAsk;
    if (!cancelRequested_ || cancelled_ || !(*cancelRequested_)()) return;
    cancelled_ = true;
    requestsUntilAsk_ = kNeverAsk;
    throw xercesc::OutOfMemoryException();
}

#if OSTREL_OWN_PARSER
void PooledMemory::pollInterrupt() {
    if (cancelRequested_) AskCancel();
}
#endif

// A small block of a size given back before is the common case: it is
// taken off its free list here, everything else in TakeNewSmall or TakeLarge.
void* PooledMemory::allocate(XMLSize_t size) {
    if (--requestsUntilAsk_ == 0) [[unlikely]]
        AskCancel();
    constexpr std::size_t kLargestSmall = (kClasses - 1) * kGrain - sizeof(Header);
    if (kAddressSanitizer && fromHeap_) return TakeFromHeap(size);
    if (size <= kLargestSmall) {
        const std::size_t sizeClass = (size + sizeof(Header) + kGrain - 1) / kGrain;
        FreeChunk* chunk = free_[sizeClass];
        if (!chunk) return TakeNewSmall(sizeClass);
        free_[sizeClass] = chunk->next;
        Unpoison(chunk, sizeClass * kGrain);
        reinterpret_cast<Header*>(chunk)->sizeClass = static_cast<std::uint32_t>(sizeClass);  // largeUnits: unused
        return BlockOf(chunk);
    }
    return TakeLarge(size);
}

void PooledMemory::deallocate(void* block) {
    if (!block) return;
    Header* header = HeaderOf(block);
    if (header->sizeClass == kLarge) {
        const std::size_t bytes = std::size_t{header->largeUnits} * kGrain;
        largeBytes_ -= bytes;
        if (budget_) budget_->Give(bytes);
        std::free(header);
        return;
    }
    static_assert(sizeof(FreeChunk) <= sizeof(Header), "a free chunk's link lives in its header");
    const std::size_t sizeClass = header->sizeClass;
    Poison(block, sizeClass * kGrain - sizeof(Header));
    auto* chunk = reinterpret_cast<FreeChunk*>(header);
    chunk->next = free_[sizeClass];
    free_[sizeClass] = chunk;
}

// A fresh chunk from its size's run; a used-up run is followed by a new
// one from the slab.
void* PooledMemory::TakeNewSmall(std::size_t sizeClass) {
    const std::size_t bytes = sizeClass * kGrain;
    Run& run = runs_[sizeClass];
    if (run.left < bytes) {
        const std::size_t runBytes = std::max(run.nextBytes / bytes, std::size_t{1}) * bytes;
        run.cursor = Carve(runBytes);  // may throw: the run is left as it was
        run.left = runBytes;
        run.nextBytes = std::min(run.nextBytes * 2, kRunBytes);
    }
    void* chunk = run.cursor;
    run.cursor += bytes;
    run.left -= bytes;
    Unpoison(chunk, bytes);
    *static_cast<Header*>(chunk) = Header{static_cast<std::uint32_t>(sizeClass), 0};
    return BlockOf(chunk);
}

// Large blocks are asked for seldom, but in long stretches with few small
// ones (the schema documents' DOM takes its nodes from large blocks), so
// each also asks the cancel hook.
void* PooledMemory::TakeLarge(std::size_t size) {
    if (cancelRequested_ && askOnRequests_) AskCancel();
    return TakeFromHeap(size);
}

void* PooledMemory::TakeFromHeap(std::size_t size) {
    static_assert((kMaxBlockBytes + sizeof(Header) + kGrain - 1) / kGrain <= std::numeric_limits<std::uint32_t>::max(),
                  "the largest block's size fits its header");
    if (size > kMaxBlockBytes) throw xercesc::OutOfMemoryException();
    const std::size_t units = (size + sizeof(Header) + kGrain - 1) / kGrain;
    if (budget_ && !budget_->Take(units * kGrain)) throw xercesc::OutOfMemoryException();
    void* chunk = std::malloc(units * kGrain);
    if (!chunk) {
        if (budget_) budget_->Give(units * kGrain);
        throw xercesc::OutOfMemoryException();
    }
    *static_cast<Header*>(chunk) = Header{kLarge, static_cast<std::uint32_t>(units)};
    largeBytes_ += units * kGrain;
    return BlockOf(chunk);
}

// A fresh run from the current slab; the rest of a slab too short for it
// is left unused (less than one run per slab).
std::byte* PooledMemory::Carve(std::size_t bytes) {
    if (left_ < bytes) {
        if (budget_ && !budget_->Take(kSlabBytes)) throw xercesc::OutOfMemoryException();
        std::unique_ptr<std::byte, SlabDeleter> slab(static_cast<std::byte*>(std::malloc(kSlabBytes)));
        try {
            if (!slab) throw xercesc::OutOfMemoryException();
            slabs_.push_back(std::move(slab));
        } catch (...) {
            if (budget_) budget_->Give(kSlabBytes);
            throw xercesc::OutOfMemoryException();
        }
        cursor_ = slabs_.back().get();
        left_ = kSlabBytes;
        Poison(cursor_, kSlabBytes);
    }
    std::byte* chunk = cursor_;
    cursor_ += bytes;
    left_ -= bytes;
    return chunk;
}

}  // namespace ostrel::binding
