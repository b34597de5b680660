// Counted initialisation of the parser library for the whole process.
#pragma once

namespace ostrel::xerces {

// The first Acquire initialises the library; the matching last Release
// terminates it. Gives false when initialisation failed.
bool AcquirePlatform();
void ReleasePlatform();
bool PlatformReady();

}  // namespace ostrel::xerces
