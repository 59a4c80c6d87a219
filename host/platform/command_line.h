#pragma once
// The start arguments the host hands the application module.
#include <string>
#include <string_view>
#include <vector>

namespace host::platform {

// The process's arguments after the program name, as UTF-8. An argument that
// is not valid text becomes the empty string; an unreadable command line gives
// none. Windows splits its own command line with CommandLineToArgvW; Linux
// reads the argument vector from /proc/self/cmdline.
std::vector<std::string> commandLineArguments();

// How CommandLineToArgvW splits a command line, program name included: the
// first word ends at the next quote when it starts with one, else at a blank,
// and knows no escapes; after it, blanks (space, tab) outside quotes separate,
// 2n backslashes before a quote give n and the quote toggles quoting, 2n+1 give
// n and a literal quote, other backslashes stay, and the third quote of a run
// counts as a literal quote.
std::vector<std::u16string> splitWindowsCommandLine(std::u16string_view line);

// The arguments after the program name from a NUL-separated argument block
// (the form of /proc/self/cmdline), invalid UTF-8 as the empty string.
std::vector<std::string> argumentsFromArgumentBlock(std::string_view block);

}  // namespace host::platform
