// A trial of the engine's bounded memory manager that asks the C heap
// directly: the same bound on single blocks, without going through
// operator new (nothrow), which wraps the throwing operator new in a try.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

namespace ostrel::bench {

class BoundedMalloc final : public xercesc::MemoryManager {
public:
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;
};

}  // namespace ostrel::bench
