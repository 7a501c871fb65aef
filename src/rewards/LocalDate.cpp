/*
 * Converts moments, counted in seconds, to and from the fixed date text kept in the preferences,
 * and splits spans for the countdown. No time zone is applied in either direction, so a stored
 * text gives back the same count. The current moment comes from the engine's clock service if
 * there is one, otherwise from the system clock.
 */
#include "rewards/LocalDate.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/services/LocalClock.h"
#include "engine/services/Services.h"

namespace dl {

namespace {
using namespace std::chrono;

// The caller must make sure that at + n lies within the text; parseDateText does so by its length
// test. Signs and spaces are refused.
bool digits(const std::string& s, std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
} // namespace

std::string dateText(LocalTime t) {
    using secs = std::chrono::seconds;
    // floor, unlike plain division, puts moments before 1970 on the right day: -1 gives 1969-12-31
    // 23:59:59.
    auto day = floor<days>(sys_seconds(secs(t)));
    year_month_day ymd(day);
    hh_mm_ss<secs> tod(secs(t) - day.time_since_epoch());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(tod.hours().count()), int(tod.minutes().count()),
                  int(tod.seconds().count()));
    return buf;
}

std::optional<LocalTime> parseDateText(const std::string& s) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h) ||
        !digits(s, 14, 2, mi) || !digits(s, 17, 2, se))
        return std::nullopt;
    year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
    // ok() refuses days the calendar lacks, such as 2023-02-29.
    if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    // For example, 1970-01-02 00:00:01 gives one day plus 1 second, 86401.
    return LocalTime(sys_days(ymd).time_since_epoch().count()) * kSecondsPerDay + LocalTime(h) * 3600 + LocalTime(mi) * 60 + se;
}

std::optional<LocalTime> readDate(const Preferences& prefs, const std::string& key) {
    if (!prefs.hasKey(key)) return std::nullopt;
    std::string text = prefs.getString(key);
    auto t = parseDateText(text);
    if (!t) log().warn("stored date {} is unreadable ('{}'); treated as never written", key, text);
    return t;
}

void writeDate(Preferences& prefs, const std::string& key, LocalTime t) { prefs.setString(key, dateText(t)); }

LocalTime localNow(Engine& engine) {
    if (auto& c = engine.services().localClock) return c->now();
    static const SystemLocalClock system;
    return system.now();
}

// totalHours keeps the days and hours drops them: 90061 seconds gives 25 and 1, with 1 minute and
// 1 second.
SpanParts spanParts(std::int64_t s) {
    SpanParts p;
    p.totalHours = s / 3600;
    p.hours = int((s / 3600) % 24);
    p.minutes = int((s / 60) % 60);
    p.seconds = int(s % 60);
    return p;
}

// Uses the total hours and pads nothing, so 90061 reads "25:1:1".
std::string countdownText(std::int64_t s) {
    SpanParts p = spanParts(s);
    return std::to_string(p.totalHours) + ":" + std::to_string(p.minutes) + ":" + std::to_string(p.seconds);
}

double totalHours(std::int64_t s) { return double(s) / 3600.0; }

} // namespace dl
