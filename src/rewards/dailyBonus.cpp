/*
 * Pays tickets for whole days elapsed since the stored lastPlayed date. awake loads or seeds both
 * dates, turns the gap into hours and calls giveBonus at once; the one-second routine from
 * onEnable then calls timer, which pays again if a full day passes while the object lives. The
 * hours member is the input of giveBonus, so it must hold the time elapsed before that call,
 * although timer also uses it for the time remaining.
 */
#include "rewards/dailyBonus.h"

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"

namespace dl {

namespace {
DailyBonusShared& sharedOf(Engine& e) { return e.shared().get<DailyBonusShared>(); }
} // namespace

void dailyBonus::awake() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    NoOfReward = 0;
    LocalTime now = localNow(engine());
    s.currentTime = now;
    if (auto next = readDate(p, key::nextDate)) {
        s.nextDay = *next;
    } else {
        s.nextDay = now + kSecondsPerDay;
        writeDate(p, key::nextDate, s.nextDay);
    }
    s.nextDaystring = dateText(s.nextDay);
    if (auto last = readDate(p, key::lastPlayed)) {
        s.lastPlayedTime = *last;
        s.timeDifference = now - *last;
        hours = totalHours(s.timeDifference);
    } else {
        // Missing or unreadable: counted as a first run, which pays one
        // ticket and stores now, so the next visit counts from here.
        s.lastPlayedTime = now;
        writeDate(p, key::lastPlayed, now);
        p.flush();
        hours = 24.0;
    }
    s.lastPlayedstring = dateText(s.lastPlayedTime);
    giveBonus();
}

void dailyBonus::giveBonus() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    // Cut toward zero: 47.5 hours give 1 ticket, 48 give 2, and 23.9 give 0, which pays nothing.
    NoOfReward = int(hours / 24.0);
    if (hours >= 24.0 && NoOfReward > 0) {
        LocalTime now = localNow(engine());
        s.nextDay = now + kSecondsPerDay;
        // Counting restarts from now, so a part day is not carried over: after 47.5 hours the 23.5
        // beyond the paid day are dropped.
        s.lastPlayedTime = now;
        writeDate(p, key::nextDate, s.nextDay);
        writeDate(p, key::lastPlayed, now);
        p.setInt(key::Tickets, p.getInt(key::Tickets) + NoOfReward);
        p.flush();
    }
}

void dailyBonus::onEnable() {
    // Stopped first, so enabling the object again does not leave two loops running.
    stopRoutine("timer");
    startRoutine(checkLoop(), "timer");
}

Routine dailyBonus::checkLoop() {
    for (;;) {
        co_await seconds(1.0f);
        timer();
    }
}

void dailyBonus::timer() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    s.currentTime = localNow(engine());
    // Read from the preferences again on each pass; an absent or unreadable date keeps the value
    // in memory.
    if (auto last = readDate(p, key::lastPlayed)) s.lastPlayedTime = *last;
    s.lastPlayedstring = dateText(s.lastPlayedTime);
    s.nextDaystring = p.getString(key::nextDate);
    s.timeDifference = s.nextDay - s.currentTime;
    hours = totalHours(s.timeDifference);
    SpanParts left = spanParts(s.timeDifference);
    // The components also read zero with exactly a whole day left, which is
    // the case right after a payment: pay only once a full day has passed
    // since the last payment, counted from it.
    if (left.hours < 1 && left.minutes < 1 && left.seconds < 1 && s.currentTime - s.lastPlayedTime >= kSecondsPerDay) {
        // Replaces the remaining time stored above with the elapsed time, which is what giveBonus
        // divides.
        hours = totalHours(s.currentTime - s.lastPlayedTime);
        giveBonus();
    }
}

DL_SHARED_GROUP(DailyBonusShared, "dailyBonus") {
    using G = DailyBonusShared;
    // Text that does not parse leaves the field as it was.
    auto date = [&b](const char* name, LocalTime G::*m) {
        b.property<std::string>(
            name, [m](const G& g) { return dateText(g.*m); },
            [m](G& g, const std::string& v) {
                if (auto t = parseDateText(v)) g.*m = *t;
            });
    };
    date("currentTime", &G::currentTime);
    date("lastPlayedTime", &G::lastPlayedTime);
    date("nextDay", &G::nextDay);
    b.field("lastPlayedstring", &G::lastPlayedstring).field("nextDaystring", &G::nextDaystring);
    b.property<std::string>(
        "timeDifference", [](const G& g) { return countdownText(g.timeDifference); }, [](G&, const std::string&) {});
}

DL_COMPONENT(dailyBonus) {
    b.property<float>(
         "hours", [](const dailyBonus& c) { return float(c.hours); }, [](dailyBonus& c, const float& v) { c.hours = v; })
        .field("NoOfReward", &dailyBonus::NoOfReward)
        .op("giveBonus", &dailyBonus::giveBonus)
        .op("timer", &dailyBonus::timer);
}

} // namespace dl
