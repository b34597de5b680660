// The parser library's own memory: what it allocates for no parser in
// particular (its tables, the built-in types, caches shared by parsers).
// What its first initialisation makes, several hundred objects that live
// as long as the library, is carved in turn from one block of ours, where
// each would otherwise be a trip through a heap that is still cold. All
// else, and all of it after the initialisation, goes to the heap.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include <xercesc/framework/MemoryManager.hpp>

namespace ostrel::binding {

class LibraryMemory final : public xercesc::MemoryManager {
public:
    // The process's one instance, handed to the library. It is never
    // destroyed: the library may free into it as long as the process runs.
    static LibraryMemory& Instance();

    // One that carves from a block of `blockBytes`.
    explicit LibraryMemory(std::size_t blockBytes);
    LibraryMemory(const LibraryMemory&) = delete;
    LibraryMemory& operator=(const LibraryMemory&) = delete;

    // Carving lasts from the first call to BeginInitialisation to the
    // next EndInitialisation, while the library is made; once per process.
    void BeginInitialisation();
    void EndInitialisation();

    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;
    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }

private:
    bool Carved(const void* block) const;

    const std::size_t blockBytes_;
    std::unique_ptr<std::byte[]> block_;
    std::size_t used_ = 0;
    std::atomic<bool> carving_ = false;
    bool begun_ = false;
};

}  // namespace ostrel::binding
