/*
 * On Linux, applying a theme does nothing and no message counts as a theme change.
 */
#include "host/platform/window_theme.h"

namespace host::platform {

void applyTheme(std::uintptr_t) {}
bool isThemeChangeMessage(const char*, const void*) { return false; }

}  // namespace host::platform
