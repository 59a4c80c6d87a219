#include "host/bridge/media_platform.h"

namespace bridge {

// FFmpeg needs no start-up.
void startMediaPlatform() {}
void stopMediaPlatform() {}

}  // namespace bridge
