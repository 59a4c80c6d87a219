// windows.h goes first: the other system headers need it.
// clang-format off
#include <windows.h>
#include <io.h>
#include <objbase.h>
// clang-format on

#include <cstdio>
#include <iostream>

#include "host/platform/process.h"

namespace host::platform {

namespace {

// A GUI program's C streams point nowhere unless the starter redirected them.
bool streamIsUsable(FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return false;
    const intptr_t handle = _get_osfhandle(fd);
    return handle != -1 && handle != -2 && handle != 0;
}

void reopenOnConsole(FILE* stream, int fd) {
    if (!std::freopen("CONOUT$", "w", stream)) _dup2(_fileno(stdout), fd);
}

}  // namespace

void prepareConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Attaching alone leaves the C streams of a GUI program unconnected, so
        // output would not reach the prompt; streams redirected to a file or a
        // pipe keep their target.
        if (!streamIsUsable(stdout)) reopenOnConsole(stdout, 1);
        if (!streamIsUsable(stderr)) reopenOnConsole(stderr, 2);
        std::ios::sync_with_stdio();
        return;
    }
    if (IsDebuggerPresent()) attachConsole();
}

void attachConsole() {
    if (!AllocConsole()) return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    // std::cout and friends follow the reopened C streams; Qt writes through stderr.
    std::ios::sync_with_stdio();
}

bool initializeCom() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

void uninitializeCom() { CoUninitialize(); }

double millisecondsSinceProcessStart() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    GetSystemTimePreciseAsFileTime(&now);
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(now) - ticks(created)) / 10000.0;  // 100 ns units
}

}  // namespace host::platform
