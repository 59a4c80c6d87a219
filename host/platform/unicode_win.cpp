#include <windows.h>

#include <cwchar>

#include "host/platform/unicode.h"

namespace host::platform {

std::string utf8FromUtf16(const wchar_t* text) {
    if (!text) return {};
    // The length without the terminator that the -1 form counts; 0 also when
    // the text is not valid UTF-16.
    const int needed =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr) -
        1;
    if (needed <= 0) return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    // The input length is given without the terminator, which the buffer has no room for.
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
                                            static_cast<int>(std::wcslen(text)), out.data(), needed,
                                            nullptr, nullptr);
    if (written == 0) return {};
    return out;
}

}  // namespace host::platform
