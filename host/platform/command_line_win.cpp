// windows.h goes first: the other system headers need it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "host/platform/command_line.h"
#include "host/platform/unicode.h"

namespace host::platform {

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return {};
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(utf8FromUtf16(argv[i]));
    LocalFree(argv);
    return out;
}

}  // namespace host::platform
