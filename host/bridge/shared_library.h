#pragma once
// Loading a shared library by path and finding its functions by name. The
// libraries are never unloaded: vendor threads may outlive the bridge.
#include <string>

namespace bridge {

// Null, with `why`, when the library cannot be loaded.
void* openLibrary(const std::string& utf8Path, std::string& why);
void* findSymbol(void* library, const char* name);

}  // namespace bridge
