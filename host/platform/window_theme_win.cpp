// windows.h goes first: the other system headers need it.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
// clang-format on

#include <cstring>

#include "host/platform/window_theme.h"

namespace host::platform {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack the name.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";
}  // namespace

void applyTheme(std::uintptr_t window) {
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD,
                     nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window), kUseImmersiveDarkMode, &dark,
                          sizeof(dark));
}

bool isThemeChangeMessage(const char* eventType, const void* message) {
    if (!eventType || !message || std::strcmp(eventType, "windows_generic_MSG") != 0) return false;
    return static_cast<const MSG*>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

}  // namespace host::platform
