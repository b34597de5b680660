#include "XercesPlatform.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>

namespace ostrel::binding {
namespace {
std::mutex platformLock;
int platformUsers = 0;
}  // namespace

PlatformUse AcquirePlatform() {
    std::lock_guard guard(platformLock);
    if (platformUsers > 0) {
        ++platformUsers;
        return PlatformUse::Again;
    }
    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (...) {
        return PlatformUse::Failed;
    }
    platformUsers = 1;
    return PlatformUse::First;
}

void ReleasePlatform() {
    std::lock_guard guard(platformLock);
    if (platformUsers == 0) return;
    if (--platformUsers == 0) xercesc::XMLPlatformUtils::Terminate();
}

bool PlatformReady() {
    std::lock_guard guard(platformLock);
    return platformUsers > 0;
}

}  // namespace ostrel::binding
