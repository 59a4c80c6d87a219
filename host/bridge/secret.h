#pragma once
// Bytes of a password or stream key: wiped when no longer needed, in a way the
// compiler may not drop as a dead store.
#include <cstddef>
#include <string>
#include <vector>

namespace bridge {

void wipe(void* bytes, std::size_t n);
inline void wipe(std::string& s) {
    wipe(s.data(), s.size());
    s.clear();
}

// A key handed to a reader that reads a fixed number of bytes: zero-padded to
// at least that many, so the reader never runs past the end.
class PaddedSecret {
public:
    PaddedSecret() = default;
    PaddedSecret(const std::string& text, std::size_t readLength);
    ~PaddedSecret() { clear(); }
    PaddedSecret(const PaddedSecret&) = delete;
    PaddedSecret& operator=(const PaddedSecret&) = delete;

    bool empty() const { return length_ == 0; }
    char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    void clear();

private:
    std::vector<char> bytes_;
    std::size_t length_ = 0;
};

}  // namespace bridge
