#pragma once
// What the stand-in's two libraries share: the configuration, the call log and
// the counters. Lives in the SDK library; the player library links to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "recorder/hik_api.h"

namespace recorder::sim {

struct Range {
    std::int64_t from = 0, to = 0;  // wall-clock milliseconds, [from, to)
};

struct StreamSpec {
    int width = 0, height = 0;
};

struct ChannelSpec {
    int channel = 1;
    std::string key;  // empty: not encrypted
    int fps = 25;
    StreamSpec main{1920, 1088};
    StreamSpec sub{704, 576};
    bool hasSub = true;
    bool allRecorded = true;
    std::vector<Range> recorded;  // sorted, when not allRecorded
};

struct UserSpec {
    std::string user, password;
    bool locked = false;
};

struct RecorderSpec {
    std::string ip;
    int port = 8000;
    bool reachable = true;
    int loginDelayMs = 0, openDelayMs = 0, stopDelayMs = 0;
    int lockAfterFailures = 0;  // 0: never
    std::vector<UserSpec> users;
    std::vector<ChannelSpec> channels;
};

struct Config {
    bool errorTexts = true;
    int unreachableDelayMs = 0;
    int timeZoneHours = 7;
    int ports = 500;
    int firstPort = 0;
    int queueFrames = 0;  // 0: from the stream buffer size
    std::vector<RecorderSpec> recorders;
};

// Parses a configuration; throws std::exception with a readable message.
Config parseConfig(const std::string& json);

#if defined(_WIN32)
#define HIK_SIM_API __declspec(dllexport)
#else
#define HIK_SIM_API __attribute__((visibility("default")))
#endif

HIK_SIM_API std::shared_ptr<const Config> config();
HIK_SIM_API void logCall(nlohmann::json entry);
HIK_SIM_API void count(const char* counter, std::int64_t n = 1);
// The recorder's clock: now in wall-clock milliseconds of its zone.
HIK_SIM_API std::int64_t recorderNowMs();

// Stream data as the stand-in's recorders send it.
struct StreamHeader {
    char magic[4] = {'Q', 'V', 'H', 'D'};
    std::uint32_t version = 1;
    std::uint32_t width = 0, height = 0, fps = 25;
    std::uint32_t channel = 0, stream = 0, encrypted = 0;
    std::uint32_t reserved[8] = {};
};

struct FramePacket {
    std::uint32_t magic = 0x51564652;  // "QVFR"
    std::uint32_t index = 0;
    std::int64_t timeMs = 0;  // picture time, wall-clock milliseconds
    std::uint32_t channel = 0, stream = 0;
    std::uint32_t check = 0;
    std::uint32_t reserved = 0;
};

HIK_SIM_API std::uint32_t packetCheck(const FramePacket& p);
// XORs the packet with a keystream of the key (the same call encrypts and decrypts).
HIK_SIM_API void cryptPacket(FramePacket& p, const std::string& key);

}  // namespace recorder::sim
