/*
 * Registers one shared window class on the first create that finds it unregistered. It makes a
 * top-level window scaled for the DPI of the monitor nearest the origin. Messages are routed
 * through a static procedure to the object stored in the window's user data. A count of live
 * objects lets destroy unregister the class once no Win32Window remains. The content child is kept
 * at the size of the client area and refocused on activation, and the title-bar theme is reapplied
 * when colours change. WM_DESTROY clears the handle, runs destroy and, when quitOnClose is set,
 * ends the message loop.
 */
#include "host/platform/win32_window.h"
#include "host/platform/window_theme.h"
#include "host/window_geometry.h"

namespace host::platform {

namespace {

constexpr wchar_t kWindowClass[] = L"HOST_WIN32_WINDOW";
constexpr int kIconResource = 101;

// Counts constructed objects not yet destructed, not open windows, so the class stays registered
// while any object exists.
int g_windowsAlive = 0;
bool g_classRegistered = false;

// GetProcAddress hands out one generic type; going through void(*)() keeps
// the cast to the real signature free of -Wcast-function-type.
template <class Fn>
Fn procAddress(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Loaded by name: older systems lack it.
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32) return;
    using EnableFn = BOOL(WINAPI*)(HWND);
    if (auto enable = procAddress<EnableFn>(user32, "EnableNonClientDpiScaling")) enable(window);
    FreeLibrary(user32);
}

// The effective DPI of a monitor (Shcore, Windows 8.1 and later), else the system's.
UINT dpiForMonitor(HMONITOR monitor) {
    UINT dpi = 0;
    if (HMODULE shcore = LoadLibraryA("Shcore.dll")) {
        using GetDpiFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        constexpr int kEffectiveDpi = 0;
        UINT y = 0;
        if (auto get = procAddress<GetDpiFn>(shcore, "GetDpiForMonitor");
            !get || FAILED(get(monitor, kEffectiveDpi, &dpi, &y)))
            dpi = 0;
        FreeLibrary(shcore);
    }
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    // Falls back to the standard 96 DPI when even the device context reports 0.
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

Win32Window::Win32Window() { ++g_windowsAlive; }

Win32Window::~Win32Window() {
    // Decremented before destroy, so that for the last object destroy also unregisters the class.
    --g_windowsAlive;
    destroy();
}

bool Win32Window::create(const std::wstring& title, const Point& origin, const Size& size) {
    // The live count includes this object, so this call never unregisters the class.
    destroy();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!g_classRegistered) {
        WNDCLASSW wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        RegisterClassW(&wc);
        g_classRegistered = true;
    }

    const UINT dpi =
        dpiForMonitor(MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST));
    const WindowRect r = scaleForDpi({origin.x, origin.y, size.width, size.height}, dpi);
    // Passing this as the creation parameter lets windowProc bind the object at WM_NCCREATE.
    // window_ is set there, not from this return value.
    HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, r.x, r.y,
                                  r.width, r.height, nullptr, nullptr, instance, this);
    if (!window) return false;
    applyTheme(reinterpret_cast<std::uintptr_t>(window));
    return handleCreate();
}

void Win32Window::destroy() {
    // Runs on every call, also when there is no window, as from create or the destructor.
    handleDestroy();
    if (window_) {
        // Cleared first: the WM_DESTROY that DestroyWindow sends comes back here.
        HWND window = window_;
        window_ = nullptr;
        DestroyWindow(window);
    }
    if (g_windowsAlive == 0 && g_classRegistered) {
        UnregisterClassW(kWindowClass, nullptr);
        g_classRegistered = false;
    }
}

bool Win32Window::show() {
    if (!window_) return false;
    // ShowWindow answers whether the window was visible before, not whether it worked.
    ShowWindow(window_, SW_SHOWNORMAL);
    return IsWindowVisible(window_) != FALSE;
}

void Win32Window::setContent(HWND content) {
    content_ = content;
    // The client rectangle starts at 0,0, so the child covers the whole client area.
    SetParent(content, window_);
    const RECT r = clientRect();
    MoveWindow(content, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::clientRect() const {
    RECT r{};
    GetClientRect(window_, &r);
    return r;
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages that arrive before WM_NCCREATE find no user data and get the default handling
    // below.
    if (message == WM_NCCREATE) {
        auto* params = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(params->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->handleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            // Cleared before destroy() so that it does not call DestroyWindow again on a window
            // already being destroyed.
            window_ = nullptr;
            destroy();
            if (quitOnClose) PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            // lparam points to the rectangle Windows suggests for the new DPI. Adopting it resizes
            // the window, and the resulting WM_SIZE then resizes the content.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            if (content_) {
                const RECT r = clientRect();
                MoveWindow(content_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (content_) SetFocus(content_);
            return 0;
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            // Reads the light/dark setting again so the title bar follows a theme change made
            // while the window is open.
            applyTheme(reinterpret_cast<std::uintptr_t>(window));
            return 0;
        default:
            // The handle the message came for: after WM_DESTROY our own is already
            // cleared, and WM_NCDESTROY still needs the default handling.
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace host::platform
