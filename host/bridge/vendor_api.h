#pragma once
// The recorder vendor's SDK and player functions, found by name in their
// libraries at start-up.
#include <string>

#include "recorder/hik_api.h"

namespace bridge {

#define BRIDGE_SDK_FUNCTIONS(X)                                                                                   \
    X(NET_DVR_Init)                                                                                               \
    X(NET_DVR_Cleanup) X(NET_DVR_SetConnectTime) X(NET_DVR_SetReconnect) X(NET_DVR_Login_V40) X(NET_DVR_Logout) \
        X(NET_DVR_RealPlay_V40) X(NET_DVR_StopRealPlay) X(NET_DVR_PlayBackByTime_V40) X(NET_DVR_StopPlayBack)    \
            X(NET_DVR_PlayBackControl_V40) X(NET_DVR_SetPlayDataCallBack_V40) X(NET_DVR_GetErrorMsg)
#define BRIDGE_PLAYER_FUNCTIONS(X)                                                                                \
    X(PlayM4_GetPort)                                                                                             \
    X(PlayM4_FreePort) X(PlayM4_SetStreamOpenMode) X(PlayM4_OpenStream) X(PlayM4_CloseStream) X(PlayM4_InputData) \
        X(PlayM4_SetDecCallBackMend) X(PlayM4_SetSecretKey) X(PlayM4_Play) X(PlayM4_Stop) X(PlayM4_Pause)        \
            X(PlayM4_Fast) X(PlayM4_GetSystemTime)

struct VendorApi {
#define BRIDGE_POINTER(name) decltype(&::name) name = nullptr;
    BRIDGE_SDK_FUNCTIONS(BRIDGE_POINTER)
    BRIDGE_PLAYER_FUNCTIONS(BRIDGE_POINTER)
#undef BRIDGE_POINTER
};

// File names of the two libraries on this system.
extern const char* const kSdkLibrary;
extern const char* const kPlayerLibrary;

// Loads both libraries from `folder` and every function. False, with one line
// naming the library or function in `why`, when something is missing.
bool loadVendorApi(const std::string& folder, VendorApi& api, std::string& why);

}  // namespace bridge
