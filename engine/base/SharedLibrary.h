// Libraries the engine opens when they are first needed instead of linking
// them, so that a run which needs none of them does not pay for loading them
// at every start. Such a library is a dependency of the package like a
// linked one: one that cannot be opened ends the program as the dynamic
// loader would have at start-up, with its message on standard error and
// status 127.
#pragma once

namespace ostrel {

// Opens `soname` privately (its names stay out of the process's global
// scope), with every symbol bound now. Never unloaded. Never null.
void* OpenSharedLibrary(const char* soname);

// The address of `name` in `library`, opened as `soname`. Never null.
void* SharedLibrarySymbol(void* library, const char* soname, const char* name);

}  // namespace ostrel
