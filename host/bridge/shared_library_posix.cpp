/*
 * Loads libraries with dlopen, resolving every symbol at load time and keeping them out of the
 * global namespace, and finds functions with dlsym; a null library gives a null symbol.
 */
#include <dlfcn.h>

#include "host/bridge/shared_library.h"

namespace bridge {

void* openLibrary(const std::string& utf8Path, std::string& why) {
    void* lib = dlopen(utf8Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        why = e ? e : "unknown error";
    }
    return lib;
}

void* findSymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace bridge
