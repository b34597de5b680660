// Counted initialisation of the parser library for the whole process: the
// apartment and every live parser object are users of it.
#pragma once

namespace ostrel::binding {

enum class PlatformUse { First, Again, Failed };

// The first Acquire initialises the library; the matching last Release
// terminates it.
PlatformUse AcquirePlatform();
void ReleasePlatform();
bool PlatformReady();

}  // namespace ostrel::binding
