#pragma once
// The title bar follows the user's light or dark app theme (Windows). Linux
// leaves the frame to the window manager.
#include <cstdint>

namespace host::platform {

// Reads AppsUseLightTheme and sets the window's dark title bar to match; an
// unreadable value leaves the system default. `window` is the native handle.
void applyTheme(std::uintptr_t window);

// True for the system's colour-change message (a native event as Qt hands it
// over), after which the theme is read again.
bool isThemeChangeMessage(const char* eventType, const void* message);

}  // namespace host::platform
