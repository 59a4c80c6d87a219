#pragma once
// Wall-clock date-times without a zone, as the recorders keep them.
#include <cstdint>
#include <optional>
#include <string>

namespace recorder {

struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const CivilTime&) const = default;
};

// Seconds since 1970-01-01 00:00:00 of the same calendar (no zone, no leap seconds).
std::int64_t toSeconds(const CivilTime& t);
CivilTime fromSeconds(std::int64_t seconds);
// A real calendar date and time of day (rejects 2025-02-30, 24:00:00, year 0).
bool isValid(const CivilTime& t);
// "YYYY-MM-DD HH:MM:SS"
std::optional<CivilTime> parseCivil(const std::string& text);
std::string formatCivil(const CivilTime& t);

}  // namespace recorder
