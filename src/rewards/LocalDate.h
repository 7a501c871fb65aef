#pragma once
// Dates of the reward calendars. Every stored date is written in one fixed
// text form, "YYYY-MM-DD HH:MM:SS" in local time (24-hour clock, no zone,
// for example "2026-12-24 20:15:03"), and read back only in that form. A
// stored text that is not in that form counts as absent: it is logged and
// the caller treats the key as never written, which re-seeds it from now
// (so a damaged date delays a reward, it never pays one twice).
#include <cstdint>
#include <optional>
#include <string>

namespace dl {

class Engine;
class Preferences;

using LocalTime = std::int64_t; // seconds, see engine/services/LocalClock.h

constexpr LocalTime kSecondsPerDay = 24 * 60 * 60;

std::string dateText(LocalTime t);
std::optional<LocalTime> parseDateText(const std::string& text);

// The stored date of `key`; empty when missing, and when unreadable (logged).
std::optional<LocalTime> readDate(const Preferences& prefs, const std::string& key);
void writeDate(Preferences& prefs, const std::string& key, LocalTime t);

// Now on the game's local clock (the system's when none is installed).
LocalTime localNow(Engine& engine);

// A time span as the calendars show and test it: the span's components cut
// toward zero, as signed numbers (a span past its end has negative parts).
struct SpanParts {
    long long totalHours; // whole hours, days included
    int hours;            // hour component, days excluded
    int minutes;
    int seconds;
    // The calendars' "ready" test: hour, minute and second components all
    // at or below zero (whole days are not part of it).
    bool componentsDue() const { return hours <= 0 && minutes <= 0 && seconds <= 0; }
};
SpanParts spanParts(std::int64_t seconds);
// "{0}:{1}:{2}": total hours, minutes, seconds, without leading zeros ("23:5:7").
std::string countdownText(std::int64_t seconds);
// Total hours of a span, fractional.
double totalHours(std::int64_t seconds);

} // namespace dl
