#pragma once
// Reading the arguments of "quorvelle/hik" calls and filling the vendor's
// records from them. A missing or mistyped argument takes its default:
// integer -1, text empty, flag absent, date-time all zero.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/value.h"
#include "recorder/hik_api.h"

namespace bridge {

std::int64_t intArg(const engine::Map& args, const std::string& key);
// The low 32 bits ("userId", "channel", "speed", "stream" of play).
std::int32_t int32Arg(const engine::Map& args, const std::string& key);
// The low 16 bits: a missing port gives 65535.
std::uint16_t portArg(const engine::Map& args, const std::string& key);
std::string stringArg(const engine::Map& args, const std::string& key);
std::optional<bool> boolArg(const engine::Map& args, const std::string& key);
// A list of exactly six entries: year, month, day, hour, minute, second.
HikTime timeArg(const engine::Map& args, const std::string& key);

// Player fast steps for a playback speed: 2-3 give 1, 4-7 give 2, 8-15 give 3, 16 and more 4.
int fastStepsFor(std::int32_t speed);

// Step name, " failed: ", the vendor's text, " (", the number, ")".
std::string errorMessage(const std::string& step, const std::string& text, std::int32_t number);

// The login record from "ip", "user", "password" and "port"; the password is
// copied straight from the argument, leaving no copy of ours behind.
void fillLogin(HikLoginInfo& rec, const engine::Map& args);
void fillPreview(HikPreviewInfo& rec, std::int32_t channel, std::int32_t stream);
void fillPlayback(HikPlaybackCond& rec, std::int32_t channel, const HikTime& start, const HikTime& end,
                  bool subStream);

}  // namespace bridge
