#include <windows.h>

#include <mfapi.h>

#include "host/bridge/media_platform.h"

namespace bridge {

// Version 0x20070 (MF_VERSION), without the sockets layer.
void startMediaPlatform() { MFStartup(0x20070, MFSTARTUP_LITE); }
void stopMediaPlatform() { MFShutdown(); }

}  // namespace bridge
