/*
 * Serves the parser library's memory from the heap and reports every refusal with the library's
 * own exception.
 */
#include "BoundedMemory.h"

#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace ostrel::xerces {

xercesc::MemoryManager* BoundedMemory::getExceptionMemoryManager() {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* BoundedMemory::allocate(XMLSize_t size) {
    // A block of exactly 134217728 bytes still passes; one byte more throws.
    if (size > kMaxBlockBytes) throw xercesc::OutOfMemoryException();
    // nothrow yields null instead of std::bad_alloc.
    void* block = ::operator new(size, std::nothrow);
    if (!block) throw xercesc::OutOfMemoryException();
    return block;
}

void BoundedMemory::deallocate(void* block) { ::operator delete(block); }

BoundedMemory& ParserMemory() {
    static BoundedMemory memory;
    return memory;
}

}  // namespace ostrel::xerces
