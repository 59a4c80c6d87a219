#include "host/window_geometry.h"

namespace host {

WindowRect scaleForDpi(const WindowRect& r, double dpi) {
    const double scale = dpi / 96.0;
    // A cast truncates toward zero, as the window system does.
    return {static_cast<int>(r.x * scale), static_cast<int>(r.y * scale), static_cast<int>(r.width * scale),
            static_cast<int>(r.height * scale)};
}

}  // namespace host
