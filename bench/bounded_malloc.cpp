/*
 * Passes the parser's memory requests to malloc and free, turning an oversized request or a null
 * result into OutOfMemoryException.
 */
#include "bounded_malloc.h"

#include <cstdlib>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "xerces/PooledMemory.h"

namespace ostrel::bench {

xercesc::MemoryManager* BoundedMalloc::getExceptionMemoryManager() {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* BoundedMalloc::allocate(XMLSize_t size) {
    if (size > ostrel::xerces::kMaxBlockBytes) throw xercesc::OutOfMemoryException();
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void* block = std::malloc(size != 0 ? size : 1);
    if (!block) throw xercesc::OutOfMemoryException();
    return block;
}

void BoundedMalloc::deallocate(void* block) { std::free(block); }

}  // namespace ostrel::bench
