/*
 * Loads a library at run time and looks up its symbols, ending the process on failure, so callers
 * need no error path.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ostrel {
namespace {

[[noreturn]] void CannotLoad(const char* soname, const char* why) {
    std::fflush(nullptr);  // what was already printed is kept
    std::fprintf(stderr, "error while loading shared libraries: %s: %s\n", soname, why);
    // _Exit runs no atexit handlers or static destructors.
    std::_Exit(127);
}

}  // namespace

void* OpenSharedLibrary(const char* soname) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, which %s must not be given.
        const char* why = ::dlerror();
        CannotLoad(soname, why ? why : "unknown reason");
    }
    return library;
}

void* SharedLibrarySymbol(void* library, const char* soname, const char* name) {
    void* symbol = ::dlsym(library, name);
    if (!symbol) CannotLoad(soname, (std::string("no symbol ") + name).c_str());
    return symbol;
}

}  // namespace ostrel
