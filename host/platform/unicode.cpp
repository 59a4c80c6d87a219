/*
 * Converts NUL-terminated UTF-16 to UTF-8 by pairing surrogates into code points and encoding each
 * one. It also checks that a byte string is well-formed UTF-8. Both reject rather than repair: an
 * unpaired surrogate makes the conversion return an empty string, and any bad sequence makes the
 * check false.
 */
#include "host/platform/unicode.h"

namespace host::platform {

namespace {

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Picks 1 to 4 bytes by range. For example, U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3
// followed by 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8FromUtf16(const char16_t* text) {
    if (!text) return {};
    std::string out;
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        if (isHighSurrogate(c)) {
            // Reading one past a high surrogate is always in bounds. At the end of the text it
            // reads the 0 terminator, which is not a low surrogate.
            const char32_t low = p[1];  // the terminator when the text ends here
            if (!isLowSurrogate(low)) return {};
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++p;
        } else if (isLowSurrogate(c)) {
            return {};
        }
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        char32_t c;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
        } else {
            return false;  // a continuation byte, C0/C1 (always overlong) or F5 and up
        }
        // Needs extra bytes after the lead byte. A two-byte lead as the last byte leaves size - i
        // = 1, which is not more than 1, so the check fails.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        // Two-byte overlong forms are already excluded by the C2 lower bound. E0 80 80 decodes to
        // 0, below 0x800, and is rejected here.
        if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000)) return false;  // overlong
        // F4 90 80 80 decodes above U+10FFFF, and ED A0 80 decodes to the surrogate D800; both are
        // rejected.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace host::platform
