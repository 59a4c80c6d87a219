/*
 * Wipes secrets through a volatile pointer, so each zero store is kept, and builds zero-padded
 * copies whose buffer is at least one byte longer than the text. With 5 characters and a read
 * length of 16 the buffer is 16 bytes; with a read length of 3 it is 6.
 */
#include "host/bridge/secret.h"

#include <algorithm>

namespace bridge {

void wipe(void* bytes, std::size_t n) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
    while (n--) *p++ = 0;
}

PaddedSecret::PaddedSecret(const std::string& text, std::size_t readLength)
    : bytes_(std::max(readLength, text.size() + 1), '\0'), length_(text.size()) {
    std::copy(text.begin(), text.end(), bytes_.begin());
}

void PaddedSecret::clear() {
    wipe(bytes_.data(), bytes_.size());
    length_ = 0;
}

}  // namespace bridge
