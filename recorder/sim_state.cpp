/*
 * Keeps the state both simulated-recorder libraries share behind one mutex: the current
 * configuration, the call log and the named counters. It also parses a configuration text into a
 * Config. Parsing runs outside the lock and the finished Config is swapped in whole, so config()
 * callers keep a consistent snapshot through their shared pointer while a later HikSim_Configure
 * replaces it. The test exports copy the error text, the log or the counters into thread-local
 * strings so the returned pointer outlives the lock. packetCheck and cryptPacket are the packet
 * checksum and keystream the player library applies to each packet.
 */
#include "recorder/sim_state.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>

#include "recorder/civil_time.h"
#include "recorder/picture_stamp.h"
#include "recorder/recorder_control.h"

namespace recorder::sim {

namespace {

using nlohmann::json;

std::mutex gMutex;
std::shared_ptr<const Config> gConfig = std::make_shared<Config>();
json gLog = json::array();
std::map<std::string, std::int64_t> gCounters;
std::string gConfigError;

// A missing key takes the fallback. A present key of the wrong type throws with the key's name,
// which HikSim_Configure keeps as the configuration error; boolOr and textOr follow the same rule.
int intOr(const json& o, const char* key, int fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be an integer");
    return it->get<int>();
}

bool boolOr(const json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

std::string textOr(const json& o, const char* key, const std::string& fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

// Each end of a range is a "YYYY-MM-DD HH:MM:SS" text turned into wall-clock milliseconds; text
// that does not parse throws.
std::int64_t civilMs(const json& v) {
    if (!v.is_string()) throw std::runtime_error("a recorded range holds two texts \"YYYY-MM-DD HH:MM:SS\"");
    auto t = parseCivil(v.get<std::string>());
    if (!t) throw std::runtime_error("not a date-time: " + v.get<std::string>());
    return toSeconds(*t) * 1000;
}

// A partial object takes each missing side from the fallback: {"width": 640} for main keeps height
// 1088. The 272 x 144 minimum is the stamp grid's origin plus 16 x 8 blocks of 16 pixels.
StreamSpec streamSpec(const json& o, const char* key, StreamSpec fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    StreamSpec s{intOr(*it, "width", fallback.width), intOr(*it, "height", fallback.height)};
    if (s.width < kStampMinWidth || s.height < kStampMinHeight || s.width % 2 || s.height % 2)
        throw std::runtime_error("picture sizes are even and at least 272 x 144");
    return s;
}

}  // namespace

Config parseConfig(const std::string& text) {
    // json::parse throws on malformed text, and HikSim_Configure reports that like any other
    // failure.
    const json root = json::parse(text);
    if (!root.is_object()) throw std::runtime_error("the configuration is a JSON object");
    Config c;
    c.errorTexts = boolOr(root, "errorTexts", true);
    c.unreachableDelayMs = intOr(root, "unreachableDelayMs", 0);
    c.timeZoneHours = intOr(root, "timeZoneHours", 7);
    // Without a "player" object the Config defaults apply, which are the same values as the
    // fallbacks here.
    if (auto p = root.find("player"); p != root.end()) {
        c.ports = intOr(*p, "ports", 500);
        c.firstPort = intOr(*p, "firstPort", 0);
        c.queueFrames = intOr(*p, "queueFrames", 0);
    }
    // A missing "recorders" list means no recorders.
    for (const json& r : root.value("recorders", json::array())) {
        RecorderSpec rec;
        rec.ip = textOr(r, "ip", "");
        rec.port = intOr(r, "port", 8000);
        rec.reachable = boolOr(r, "reachable", true);
        rec.loginDelayMs = intOr(r, "loginDelayMs", 0);
        rec.openDelayMs = intOr(r, "openDelayMs", 0);
        rec.stopDelayMs = intOr(r, "stopDelayMs", 0);
        rec.lockAfterFailures = intOr(r, "lockAfterFailures", 0);
        for (const json& u : r.value("users", json::array()))
            rec.users.push_back({textOr(u, "user", ""), textOr(u, "password", ""), boolOr(u, "locked", false)});
        for (const json& ch : r.value("channels", json::array())) {
            ChannelSpec s;
            s.channel = intOr(ch, "channel", 1);
            s.key = textOr(ch, "key", "");
            // fps is clamped, not refused: 0 becomes 1 and 5000 becomes 1000.
            s.fps = std::clamp(intOr(ch, "fps", 25), 1, 1000);
            s.main = streamSpec(ch, "main", s.main);
            // An absent "sub" keeps the default 704 x 576 sub stream; only an explicit null
            // removes it.
            s.hasSub = ch.contains("sub") ? !ch["sub"].is_null() : true;
            if (s.hasSub) s.sub = streamSpec(ch, "sub", s.sub);
            // Any "recorded" list, even an empty one, limits the channel to its listed ranges.
            if (auto rec_it = ch.find("recorded"); rec_it != ch.end()) {
                s.allRecorded = false;
                for (const json& range : *rec_it) {
                    if (!range.is_array() || range.size() != 2)
                        throw std::runtime_error("a recorded range is a list of two date-times");
                    Range rg{civilMs(range[0]), civilMs(range[1])};
                    // Empty and reversed ranges are dropped. The rest are sorted by start, and
                    // overlapping ones are kept as given.
                    if (rg.to > rg.from) s.recorded.push_back(rg);
                }
                std::sort(s.recorded.begin(), s.recorded.end(),
                          [](const Range& a, const Range& b) { return a.from < b.from; });
            }
            rec.channels.push_back(std::move(s));
        }
        c.recorders.push_back(std::move(rec));
    }
    return c;
}

std::shared_ptr<const Config> config() {
    std::lock_guard lock(gMutex);
    return gConfig;
}

void logCall(nlohmann::json entry) {
    std::lock_guard lock(gMutex);
    gLog.push_back(std::move(entry));
}

void count(const char* counter, std::int64_t n) {
    std::lock_guard lock(gMutex);
    gCounters[counter] += n;
}

std::int64_t recorderNowMs() {
    using namespace std::chrono;
    const auto utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // timeZoneHours shifts UTC into the recorder's zone: the default 7 adds 25200000 ms.
    return utc + static_cast<std::int64_t>(config()->timeZoneHours) * 3600 * 1000;
}

std::uint32_t packetCheck(const FramePacket& p) {
    // Hashes the five identifying fields one byte at a time, each as eight bytes taken low byte
    // first, with an xor then a multiply per byte. channel and stream are widened, so their upper
    // four bytes are zero. check and reserved are left out, so the check can be stored in the
    // packet it covers.
    std::uint32_t h = 2166136261u;
    auto mix = [&](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint8_t>(v >> (8 * i));
            h *= 16777619u;
        }
    };
    mix(p.magic);
    mix(p.index);
    mix(static_cast<std::uint64_t>(p.timeMs));
    mix(p.channel);
    mix(p.stream);
    return h;
}

void cryptPacket(FramePacket& p, const std::string& key) {
    // The key bytes are folded into a 64-bit seed. Each packet byte then advances the state by
    // three shift-xor steps and is XORed with the state's low byte. Every byte, magic and check
    // included, is covered, and the same key always yields the same sequence.
    std::uint64_t s = 1469598103934665603ull;
    for (unsigned char c : key) s = (s ^ c) * 1099511628211ull;
    auto* bytes = reinterpret_cast<unsigned char*>(&p);
    for (std::size_t i = 0; i < sizeof p; ++i) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        bytes[i] ^= static_cast<unsigned char>(s);
    }
}

}  // namespace recorder::sim

using namespace recorder::sim;

extern "C" {

int HikSim_Configure(const char* text) {
    try {
        // A null text is parsed as an empty one and so fails with a parse error. On any failure
        // the old configuration stays in force.
        auto c = std::make_shared<const Config>(parseConfig(text ? text : ""));
        std::lock_guard lock(gMutex);
        gConfig = std::move(c);
        gConfigError.clear();
        return 1;
    } catch (const std::exception& e) {
        std::lock_guard lock(gMutex);
        gConfigError = e.what();
        return 0;
    }
}

const char* HikSim_ConfigError(void) {
    // The text is copied under the lock into this thread's own string, so another thread's
    // configure cannot change it while the caller reads it.
    thread_local std::string out;
    std::lock_guard lock(gMutex);
    out = gConfigError;
    return out.c_str();
}

const char* HikSim_Log(void) {
    thread_local std::string out;
    std::lock_guard lock(gMutex);
    out = gLog.dump();
    return out.c_str();
}

void HikSim_ClearLog(void) {
    std::lock_guard lock(gMutex);
    gLog = json::array();
}

const char* HikSim_Stats(void) {
    thread_local std::string out;
    std::lock_guard lock(gMutex);
    json o = json::object();
    // The five known counters always appear, as 0 until first counted; any other counter name is
    // listed as well.
    for (const char* k : {"dataCallbacks", "decodeCallbacks", "inputRefused", "undecodable", "threads"}) o[k] = 0;
    for (const auto& [k, v] : gCounters) o[k] = v;
    out = o.dump();
    return out.c_str();
}

}  // extern "C"
