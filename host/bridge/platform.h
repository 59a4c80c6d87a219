#pragma once
// What the bridge needs of the host's platform: a way to run a function on the
// platform (UI) thread, and the main window it switches to full screen.
#include <functional>

namespace bridge {

class PlatformPoster {
public:
    virtual ~PlatformPoster() = default;
    // Runs `fn` on the platform thread later, in the order posted. Any thread.
    virtual void post(std::function<void()> fn) = 0;
};

// The saved state of the main window: its frame style and rectangle.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual WindowPlacement placement() const = 0;
    // Without frame, on top, covering the whole monitor it is on (taskbar included).
    virtual void coverMonitor() = 0;
    // Frame and rectangle back; maximised again when it was.
    virtual void restore(const WindowPlacement& saved) = 0;
};

}  // namespace bridge
