#include <fstream>
#include <iterator>

#include "host/platform/command_line.h"

namespace host::platform {

// /proc/self/cmdline rather than main's argv: QApplication takes its own
// options out of argv, and the module must get the line as it was given.
std::vector<std::string> commandLineArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) return {};
    const std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return argumentsFromArgumentBlock(block);
}

}  // namespace host::platform
