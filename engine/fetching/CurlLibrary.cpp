/*
 * Opens libcurl at run time, looks up the functions a transfer needs and initialises the library,
 * all while one function-local static is being built. LoadCurl hands out a pointer into that
 * static, so the table stays valid for later callers and none of them frees it. The first outcome
 * stands for the whole process: after a failed load, each later call gets the same reason and no
 * new attempt is made.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

namespace ostrel {
namespace {

struct Loaded {
    CurlLibrary table{};
    std::string failure;
    bool ready = false;
};

template <class Function>
bool Resolve(void* library, const char* name, Function& function, std::string& failure) {
    // A miss stores null here and ends the && chain in Load, so `failure` names the first function
    // not found.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) failure = std::string("libcurl has no function ") + name;
    return function != nullptr;
}

// RTLD_LOCAL: its names stay out of the process's global scope, so the
// parser library keeps calling the stand-ins.
Loaded Load() {
    Loaded loaded;
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, which must not reach the string concatenation.
        const char* why = ::dlerror();
        loaded.failure = std::string("libcurl (libcurl.so.4) cannot be loaded: ") + (why ? why : "unknown reason") +
                         "; install the libcurl4 package to fetch remote schemas";
        return loaded;
    }
    decltype(&::curl_global_init) globalInit = nullptr;
    CurlLibrary& t = loaded.table;
    const bool resolved = Resolve(library, "curl_global_init", globalInit, loaded.failure) &&
                          Resolve(library, "curl_easy_init", t.easyInit, loaded.failure) &&
                          Resolve(library, "curl_easy_setopt", t.easySetopt, loaded.failure) &&
                          Resolve(library, "curl_easy_perform", t.easyPerform, loaded.failure) &&
                          Resolve(library, "curl_easy_getinfo", t.easyGetinfo, loaded.failure) &&
                          Resolve(library, "curl_easy_cleanup", t.easyCleanup, loaded.failure) &&
                          Resolve(library, "curl_easy_strerror", t.easyStrerror, loaded.failure);
    if (!resolved) return loaded;
    // Global initialisation has to come before the first easy handle; inside the static's
    // construction no second thread can run it at the same time.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.failure = "libcurl cannot be initialised";
        return loaded;
    }
    // Never unloaded: its TLS library keeps state until the process ends.
    loaded.ready = true;
    return loaded;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& failure) {
    static const Loaded loaded = Load();  // once, whichever thread asks first
    // Assigned on success too, which empties whatever text the caller's string held.
    failure = loaded.failure;
    return loaded.ready ? &loaded.table : nullptr;
}

}  // namespace ostrel
