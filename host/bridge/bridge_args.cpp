/*
 * Turns the loosely typed argument map of a call into plain values and vendor records. Lookups go
 * through find and textOf, which give null when the key is missing or the value has another type,
 * and each reader then falls back to its default. The fill functions zero a record first and set
 * only the fields they name, so every other field stays zero.
 */
#include "host/bridge/bridge_args.h"

#include <cstring>
#include <limits>

namespace bridge {

namespace {

const engine::Value* find(const engine::Map& args, const std::string& key) {
    auto it = args.find(key);
    return it == args.end() ? nullptr : &it->second;
}

const std::string* textOf(const engine::Map& args, const std::string& key) {
    const engine::Value* v = find(args, key);
    return v ? std::get_if<std::string>(&v->storage()) : nullptr;
}

// Copies at most `max` bytes and leaves the rest of the field zero.
void copyText(char* field, std::size_t max, const std::string* text) {
    // Callers pass one less than the field size, so after the zeroing in the fill functions the
    // last byte stays zero and longer text is cut short.
    if (text) std::memcpy(field, text->data(), std::min(max, text->size()));
}

}  // namespace

std::int64_t intArg(const engine::Map& args, const std::string& key) {
    const engine::Value* v = find(args, key);
    return v && v->isInt() ? v->toInt() : -1;
}

// Truncates through uint32, so the -1 of a missing value stays -1 and 4294967297 becomes 1.
std::int32_t int32Arg(const engine::Map& args, const std::string& key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(intArg(args, key)));
}

// Keeps the low 16 bits, so 70000 becomes 4464.
std::uint16_t portArg(const engine::Map& args, const std::string& key) {
    return static_cast<std::uint16_t>(intArg(args, key));
}

std::string stringArg(const engine::Map& args, const std::string& key) {
    const std::string* s = textOf(args, key);
    return s ? *s : std::string();
}

std::optional<bool> boolArg(const engine::Map& args, const std::string& key) {
    const engine::Value* v = find(args, key);
    if (!v || !v->isBool()) return std::nullopt;
    return v->toBool();
}

HikTime timeArg(const engine::Map& args, const std::string& key) {
    HikTime t{};
    const engine::Value* v = find(args, key);
    // Any other shape gives the all-zero time. Within a proper list, an entry that is not an
    // integer or lies outside the int32 range stays zero, and a negative one wraps, so -1 becomes
    // 4294967295.
    if (!v || !v->isList() || v->toList().size() != 6) return t;
    std::uint32_t out[6] = {};
    for (int i = 0; i < 6; ++i) {
        const engine::Value& e = v->toList()[static_cast<std::size_t>(i)];
        if (!e.isInt()) continue;
        const std::int64_t n = e.toInt();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            out[i] = static_cast<std::uint32_t>(static_cast<std::int32_t>(n));
    }
    t = HikTime{out[0], out[1], out[2], out[3], out[4], out[5]};
    return t;
}

// Halves the speed until it reaches 1 and counts at most four halvings: 5 goes 5, 2, 1 for two
// steps, and zero or a negative speed gives none.
int fastStepsFor(std::int32_t speed) {
    int steps = 0;
    while (speed > 1 && steps < 4) {
        ++steps;
        speed /= 2;
    }
    return steps;
}

std::string errorMessage(const std::string& step, const std::string& text, std::int32_t number) {
    return step + " failed: " + text + " (" + std::to_string(number) + ")";
}

void fillLogin(HikLoginInfo& rec, const engine::Map& args) {
    std::memset(&rec, 0, sizeof rec);
    copyText(rec.deviceAddress, sizeof rec.deviceAddress - 1, textOf(args, "ip"));
    copyText(rec.userName, sizeof rec.userName - 1, textOf(args, "user"));
    copyText(rec.password, sizeof rec.password - 1, textOf(args, "password"));
    rec.port = portArg(args, "port");
    rec.asyncLogin = 0;
}

void fillPreview(HikPreviewInfo& rec, std::int32_t channel, std::int32_t stream) {
    std::memset(&rec, 0, sizeof rec);
    rec.channel = channel;
    rec.streamType = static_cast<std::uint32_t>(stream);
    rec.linkMode = 0;
    rec.playWindow = nullptr;
    rec.blocking = 0;
    rec.protocolType = 0;
}

void fillPlayback(HikPlaybackCond& rec, std::int32_t channel, const HikTime& start, const HikTime& end,
                  bool subStream) {
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    rec.streamIdSize = 72;
    rec.channel = static_cast<std::uint32_t>(channel);
    rec.start = start;
    rec.end = end;
    rec.playWindow = nullptr;
    rec.streamType = subStream ? 1 : 0;
}

}  // namespace bridge
