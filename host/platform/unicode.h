#pragma once
// UTF-16 and UTF-8 checks shared by both systems. The Windows build converts
// with the system (see unicode_win.cpp); these are the portable rules.
#include <string>
#include <string_view>

namespace host::platform {

// Null, empty or invalid UTF-16 (an unpaired surrogate) gives the empty string.
std::string utf8FromUtf16(const char16_t* text);
#ifdef _WIN32
// Same rules, done by WideCharToMultiByte.
std::string utf8FromUtf16(const wchar_t* text);
#endif

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace host::platform
