#pragma once
// The main window's place and size: given in 96-DPI units, scaled by the
// monitor's DPI / 96 and truncated toward zero.

namespace host {

struct WindowRect {
    int x, y, width, height;
    bool operator==(const WindowRect&) const = default;
};

inline constexpr WindowRect kMainWindow{10, 10, 1280, 720};

WindowRect scaleForDpi(const WindowRect& r, double dpi);

}  // namespace host
