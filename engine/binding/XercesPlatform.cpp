/*
 * Counts users under one lock: Xerces is set up when the count leaves zero and terminated when it
 * returns there.
 */
#include "XercesPlatform.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "LibraryMemory.h"

namespace ostrel::binding {
namespace {
std::mutex platformLock;
int platformUsers = 0;

// Turns every exception into false, so AcquirePlatform still reaches EndInitialisation after a
// failure.
bool Initialised(LibraryMemory& memory) {
    try {
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, &memory);
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

PlatformUse AcquirePlatform() {
    std::lock_guard guard(platformLock);
    if (platformUsers > 0) {
        ++platformUsers;
        return PlatformUse::Again;
    }
    LibraryMemory& memory = LibraryMemory::Instance();
    memory.BeginInitialisation();
    const bool initialised = Initialised(memory);
    memory.EndInitialisation();
    // The count stays zero, so the next call tries again; a caller told Failed has no use to
    // release.
    if (!initialised) return PlatformUse::Failed;
    platformUsers = 1;
    return PlatformUse::First;
}

void ReleasePlatform() {
    std::lock_guard guard(platformLock);
    if (platformUsers == 0) return;
    if (--platformUsers == 0) xercesc::XMLPlatformUtils::Terminate();
}

// Without a use of the caller's own, the answer may be outdated once the lock is dropped.
bool PlatformReady() {
    std::lock_guard guard(platformLock);
    return platformUsers > 0;
}

}  // namespace ostrel::binding
