#pragma once
// The system's media platform under the clip writer: started with the bridge,
// shut down after it (Media Foundation on Windows; nothing to do elsewhere).

namespace bridge {

void startMediaPlatform();
void stopMediaPlatform();

}  // namespace bridge
