#pragma once
// The host's top-level native window on Windows, of window class
// HOST_WIN32_WINDOW: created hidden at a place and size given in 96-DPI units
// and scaled for the monitor, filled by one content child window, following the
// user's light or dark theme, and able to end the message loop when destroyed.
// Windows only: compiled by the cross-compiler, never by the Linux build.
#include <windows.h>

#include <string>

namespace host::platform {

class Win32Window {
  public:
    struct Point {
        int x, y;
    };
    struct Size {
        int width, height;
    };

    Win32Window();
    // A derived class calls destroy() in its own destructor: from here only the
    // base handleDestroy can run.
    virtual ~Win32Window();

    // Any earlier window of this object goes first. False when the window
    // cannot be made or handleCreate refuses.
    bool create(const std::wstring& title, const Point& origin, const Size& size);
    void destroy();
    // True once the window is visible.
    bool show();
    void setContent(HWND content);
    RECT clientRect() const;
    HWND handle() const { return window_; }

    // Set by the owner: destroying the window then ends the message loop.
    bool quitOnClose = false;

  protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool handleCreate() { return true; }
    virtual void handleDestroy() {}

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    HWND content_ = nullptr;
};

}  // namespace host::platform
