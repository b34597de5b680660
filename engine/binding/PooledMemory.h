// The parser's memory manager. The parser asks for small blocks many
// times per element (names, attribute lists, matcher states) and gives most
// of them back at once; served from the heap, that costs much of a batch
// run's time. Here small blocks are carved out of large slabs and kept on a
// free list per size for the next request of that size; large blocks come
// from the heap. Everything goes back to the heap with the manager.
//
// New blocks of one size are carved side by side from a run of their own
// (4 KiB of a slab), not in turn with blocks of every other size: a
// grammar's hash chains and content models, read for every element, then
// lie on fewer cache lines, which a batch of small documents feels.
//
// What is taken from the heap can be counted against a MemoryBudget; a
// request beyond it fails with "out of memory" like any other. No block has
// a bound of its own: a valid document may need one large block (the list
// of a root's children, say), and input built to blow up is stopped by the
// parser's bounds on entity expansion or by the budget.
//
// A cancel hook can be watched: the parser asks for memory all through its
// long loops (reading schema documents, building content models), so a
// request now and then asks the hook, and the first request after it said
// yes fails with "out of memory", which ends what the parser is doing. The
// stretches of building a content model that take no memory poll the
// manager instead, which asks the hook the same way.
//
// Under AddressSanitizer every block comes from the heap instead (see
// Serving), so that the sanitizers see each block the parser takes.
//
// One manager per parser or grammar pool, used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>

#include "MemoryBudget.h"
#include "Sanitizers.h"

namespace ostrel::binding {

// The largest block a header can record (64 GiB); a larger request fails
// as one the system cannot serve.
inline constexpr std::size_t kMaxBlockBytes = std::size_t{0xFFFFFFFF} * 16 - 16;

class PooledMemory final : public xercesc::MemoryManager {
public:
    // Where blocks come from: small ones carved from slabs, or every one
    // from the heap. A slab hides from LeakSanitizer a block the parser
    // never gives back (it is freed with the slab), and from AddressSanitizer
    // a write past a block's end into the next one; so under the sanitizers
    // the engine's memories take every block from the heap. Tests of the
    // pooling itself ask for it by name.
    enum class Serving { Pooled, Heap };
    static constexpr Serving kEngineServing = kAddressSanitizer ? Serving::Heap : Serving::Pooled;

    explicit PooledMemory(Serving serving = kEngineServing) : fromHeap_(serving == Serving::Heap) {}
    PooledMemory(const PooledMemory&) = delete;
    PooledMemory& operator=(const PooledMemory&) = delete;
    ~PooledMemory() override;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;
#if OSTREL_OWN_PARSER
    // Asks the watched cancel hook, as a request would now and then (the
    // parser built from its source polls in loops that take no memory).
    void pollInterrupt() override;
#endif

    // Bytes taken from the heap and not yet given back: slabs and large blocks.
    std::size_t HeldBytes() const { return slabs_.size() * kSlabBytes + largeBytes_; }

    // Counts what is held, and what is taken from now on, against `budget`
    // (null: none) instead of the budget before. False, changing nothing,
    // when what is held already exceeds it.
    bool ChargeTo(MemoryBudget* budget);

    // Where a watched cancel hook is asked: every few requests and at the
    // parser's polls, or at its polls only (a document's parse, whose
    // events ask the run themselves).
    enum class CancelPoints { RequestsAndPolls, PollsOnly };
    // Asks `cancelRequested` (null: nothing) at `points` from now on; it
    // must outlive the watch.
    void WatchCancel(const std::function<bool()>* cancelRequested,
                     CancelPoints points = CancelPoints::RequestsAndPolls);
    // Whether a request failed because the hook said yes.
    bool Cancelled() const { return cancelled_; }

    // For tests that stop the parser at each of its requests in turn, so
    // that every point where a request can fail is shown to end the parse
    // cleanly: while on, a watch begun from then on asks its hook at every
    // request and poll, whatever points it names. The programs never set it.
    static void AskCancelAtEveryRequest(bool on);

private:
    // A block's size class is its size with header, in steps of kGrain.
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 65;  // chunks of up to 1 KiB
    static constexpr std::size_t kSlabBytes = std::size_t{1} << 20;

    struct FreeChunk {
        FreeChunk* next;
    };
    struct SlabDeleter {
        void operator()(std::byte* slab) const;
    };
    // Out of line, so that taking a reused block needs no registers saved.
    [[gnu::noinline]] void* TakeNewSmall(std::size_t sizeClass);
    [[gnu::noinline]] void* TakeLarge(std::size_t size);
    void* TakeFromHeap(std::size_t size);
    [[gnu::noinline]] void AskCancel();
    std::byte* Carve(std::size_t bytes);

    // The part of a slab that new blocks of one size are carved from. A
    // size's first runs are short and each is twice the one before, up to
    // kRunBytes: the sizes a small document asks for once or twice then
    // share pages instead of touching one page each.
    static constexpr std::size_t kFirstRunBytes = 256;
    static constexpr std::size_t kRunBytes = 4096;
    struct Run {
        std::byte* cursor = nullptr;
        std::size_t left = 0;
        std::size_t nextBytes = kFirstRunBytes;
    };

    std::array<FreeChunk*, kClasses> free_{};
    std::array<Run, kClasses> runs_{};
    std::vector<std::unique_ptr<std::byte, SlabDeleter>> slabs_;
    std::byte* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::size_t largeBytes_ = 0;
    MemoryBudget* budget_ = nullptr;
    bool fromHeap_;

    static constexpr std::uint64_t kRequestsPerCancelAsk = 256;
    static constexpr std::uint64_t kNeverAsk = ~std::uint64_t{0};
    const std::function<bool()>* cancelRequested_ = nullptr;
    std::uint64_t requestsPerAsk_ = kRequestsPerCancelAsk;
    std::uint64_t requestsUntilAsk_ = kNeverAsk;
    bool askOnRequests_ = true;
    bool cancelled_ = false;
};

// Watches a cancel hook on a memory while this lives.
class CancelWatch {
public:
    CancelWatch(PooledMemory& memory, const std::function<bool()>* cancelRequested,
                PooledMemory::CancelPoints points = PooledMemory::CancelPoints::RequestsAndPolls)
        : memory_(memory) {
        memory_.WatchCancel(cancelRequested, points);
    }
    ~CancelWatch() { memory_.WatchCancel(nullptr); }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

private:
    PooledMemory& memory_;
};

// Counts a memory against a budget while this lives.
class BudgetCharge {
public:
    BudgetCharge(PooledMemory& memory, MemoryBudget& budget) : memory_(memory), charged_(memory.ChargeTo(&budget)) {}
    ~BudgetCharge() { memory_.ChargeTo(nullptr); }
    BudgetCharge(const BudgetCharge&) = delete;
    BudgetCharge& operator=(const BudgetCharge&) = delete;
    // False when what the memory held already went beyond the budget.
    bool Charged() const { return charged_; }

private:
    PooledMemory& memory_;
    bool charged_;
};

// For a class that hands its own pooled memory to a library base class:
// inherited before that base, the memory is made before it and gone after it.
struct PooledMemoryHolder {
    PooledMemory memory_;
};

}  // namespace ostrel::binding
