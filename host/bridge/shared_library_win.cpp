/*
 * Loads a shared library from a UTF-8 path through the Windows loader, converting the path to
 * UTF-16 first, and looks up exported functions in the loaded library by name.
 */
#include <windows.h>

#include "host/bridge/shared_library.h"

namespace bridge {

void* openLibrary(const std::string& utf8Path, std::string& why) {
    // Passing -1 as the length makes the count include the terminating null, so a usable result is
    // at least 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, nullptr, 0);
    if (n <= 0) {
        why = "the path is not valid UTF-8";
        return nullptr;
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, wide.data(), n);
    HMODULE lib = LoadLibraryW(wide.c_str());
    // GetLastError is read right away, before another call can overwrite it.
    if (!lib) why = "Windows error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(lib);
}

void* findSymbol(void* library, const char* name) {
    if (!library) return nullptr;
    FARPROC fn = GetProcAddress(reinterpret_cast<HMODULE>(library), name);
    // Through void(*)(), which converts to any function type without a warning.
    return reinterpret_cast<void*>(reinterpret_cast<void (*)()>(fn));
}

}  // namespace bridge
