/*
 * Splits a Windows command line into words by the CommandLineToArgvW rules, and turns a
 * NUL-separated argument block into the arguments after the program name. splitWindowsCommandLine
 * keeps the program name as its first element. argumentsFromArgumentBlock drops the program name
 * and uses isValidUtf8 to blank out arguments that are not text.
 */
#include "host/platform/command_line.h"

#include "host/platform/unicode.h"

namespace host::platform {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::vector<std::u16string> splitWindowsCommandLine(std::u16string_view line) {
    std::vector<std::u16string> out;
    if (line.empty()) return out;
    std::size_t i = 0;

    // The program name: quotes delimit it, backslashes are plain characters.
    std::u16string program;
    if (line[0] == u'"') {
        for (i = 1; i < line.size() && line[i] != u'"'; ++i) program += line[i];
        if (i < line.size()) ++i;  // the closing quote
    } else {
        for (; i < line.size() && !isBlank(line[i]); ++i) program += line[i];
    }
    // The program name is always pushed, even when it is empty: " a" gives "" and then "a".
    out.push_back(std::move(program));
    while (i < line.size() && isBlank(line[i])) ++i;

    std::u16string arg;
    bool inArg = false;
    // Reset to 0 by a closing quote (a count of 2) or a literal quote (a count of 3), so only 0
    // and 1 survive between characters.
    int quotes = 0;  // 1 while inside quotes
    while (i < line.size()) {
        const char16_t c = line[i];
        if (isBlank(c) && quotes == 0) {
            if (inArg) out.push_back(std::move(arg));
            arg.clear();
            inArg = false;
            while (i < line.size() && isBlank(line[i])) ++i;
            continue;
        }
        inArg = true;
        if (c == u'\\') {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
            if (i < line.size() && line[i] == u'"') {
                // For example, a\\\"b has three backslashes before the quote, giving one backslash
                // and a literal quote: a\"b.
                arg.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    arg += u'"';
                    ++i;
                }
                // An even count leaves the quote to be read as a quote below.
            } else {
                arg.append(backslashes, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            ++quotes;
            ++i;
            // A run of quotes: every third one (counting the opening one) is literal.
            while (i < line.size() && line[i] == u'"') {
                // Inside quotes, "" reaches a count of 3 and gives a literal quote with quoting
                // off. So "a""b" yields a"b, and the final quote reopens quoting.
                if (++quotes == 3) {
                    arg += u'"';
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) quotes = 0;
            continue;
        }
        arg += c;
        ++i;
    }
    // Also keeps an empty quoted argument: "" sets inArg and leaves quotes at 0, so an empty
    // string is pushed.
    if (inArg) out.push_back(std::move(arg));
    return out;
}

std::vector<std::string> argumentsFromArgumentBlock(std::string_view block) {
    std::vector<std::string> out;
    if (block.empty()) return out;
    // "prog\0a\0" becomes "prog\0a" and gives just "a". Without this step, a trailing empty
    // argument would appear.
    if (block.back() == '\0') block.remove_suffix(1);  // the last argument's terminator
    bool program = true;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = block.find('\0', start);
        const std::string_view arg =
            block.substr(start, end == std::string_view::npos ? block.npos : end - start);
        // Invalid text becomes an empty string rather than being dropped, so argument positions
        // stay the same.
        if (!program) out.emplace_back(isValidUtf8(arg) ? std::string(arg) : std::string());
        program = false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace host::platform
