/*
 * Opens the recorder vendor's SDK and player libraries from one folder and fills a VendorApi with
 * every function in the two X-macro lists, looking each one up by its own name. The first library
 * or function that cannot be found stops the load with a one-line reason. The caller's api is
 * assigned only after every lookup has succeeded, so a failed load leaves it unchanged.
 */
#include "host/bridge/vendor_api.h"

#include "host/bridge/shared_library.h"

namespace bridge {

#if defined(_WIN32)
const char* const kSdkLibrary = "HCNetSDK.dll";
const char* const kPlayerLibrary = "PlayCtrl.dll";
#else
const char* const kSdkLibrary = "libhcnetsdk.so";
const char* const kPlayerLibrary = "libPlayCtrl.so";
#endif

namespace {

std::string joinPath(const std::string& folder, const char* file) {
    // An empty folder leaves the bare file name for the system loader to search for. A trailing
    // slash or backslash is not doubled, so "lib/" and "lib" both give "lib/" followed by the
    // file.
    if (folder.empty()) return file;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + file : folder + "/" + file;
}

void* open(const std::string& folder, const char* file, const char* what, std::string& why) {
    const std::string path = joinPath(folder, file);
    std::string reason;
    void* lib = openLibrary(path, reason);
    if (!lib) why = std::string("cannot load the recorder ") + what + " library " + path + ": " + reason;
    return lib;
}

}  // namespace

bool loadVendorApi(const std::string& folder, VendorApi& api, std::string& why) {
    void* sdk = open(folder, kSdkLibrary, "SDK", why);
    if (!sdk) return false;
    void* player = open(folder, kPlayerLibrary, "player", why);
    if (!player) return false;
    VendorApi loaded;
    const char* missing = nullptr;
    const char* from = nullptr;
// Once a name is missing, the later expansions skip their lookups, so why names the first missing
// function in list order, SDK list before player list.
#define BRIDGE_FIND(lib, libName, name)                                                  \
    if (!missing) {                                                                      \
        loaded.name = reinterpret_cast<decltype(loaded.name)>(findSymbol(lib, #name));   \
        if (!loaded.name) missing = #name, from = libName;                               \
    }
#define BRIDGE_FIND_SDK(name) BRIDGE_FIND(sdk, kSdkLibrary, name)
#define BRIDGE_FIND_PLAYER(name) BRIDGE_FIND(player, kPlayerLibrary, name)
    BRIDGE_SDK_FUNCTIONS(BRIDGE_FIND_SDK)
    BRIDGE_PLAYER_FUNCTIONS(BRIDGE_FIND_PLAYER)
#undef BRIDGE_FIND_PLAYER
#undef BRIDGE_FIND_SDK
#undef BRIDGE_FIND
    if (missing) {
        why = std::string("the recorder library ") + joinPath(folder, from) + " has no function " + missing;
        return false;
    }
    api = loaded;
    return true;
}

}  // namespace bridge
