#pragma once
// A file-system path from UTF-8 text, on every system (Windows paths are UTF-16).
#include <filesystem>
#include <string>

namespace bridge {

inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace bridge
