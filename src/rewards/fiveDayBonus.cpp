/*
 * Runs a four-day reward cycle from dates and flags held in the preferences. awake restores the
 * panel, seeds missing dates and starts a routine that calls timer every second; timer restarts a
 * finished cycle when its wait is over, opens days whose moment has passed, and resets the cycle
 * when two neighbouring days stand open. The four give methods go through collect, which pays and
 * sets the day key, and day 4 also calls finishDailyBonus. Both resetDailyBonus and
 * finishDailyBonus count from the shared currentTime, so it must be set before they run.
 */
#include "rewards/fiveDayBonus.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "rewards/RewardUi.h"

namespace dl {

using namespace reward_ui;

namespace {
FiveDayBonusShared& sharedOf(Engine& e) { return e.shared().get<FiveDayBonusShared>(); }

// Meant for days 2 to 4: day 1 opens with the cycle and has no stored moment, and any other number
// falls through to the final day.
const std::string& momentKey(int d) { return d == 2 ? key::tomorrow : d == 3 ? key::dayAfterTomorrow : key::finalDay; }
} // namespace

// Any number other than 2 or 3 selects day 4's flag, so collect tests d > 1 before asking.
bool& fiveDayBonus::readyFlag(int d) { return d == 2 ? day2BonusReady : d == 3 ? day3BonusReady : day4BonusReady; }
const Ref<GameObject>& fiveDayBonus::getButton(int d) const {
    return d == 1 ? day1Get : d == 2 ? day2Get : d == 3 ? day3Get : day4Get;
}
const Ref<GameObject>& fiveDayBonus::done(int d) const { return d == 1 ? done1 : d == 2 ? done2 : d == 3 ? done3 : done4; }
const Ref<GameObject>& fiveDayBonus::countdown(int d) const {
    return d == 2 ? day2Countdown : d == 3 ? day3Countdown : day4Countdown;
}
const Ref<Text>& fiveDayBonus::timerText(int d) const { return d == 2 ? day2Timer : d == 3 ? day3Timer : day4Timer; }

void fiveDayBonus::awake() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    if (auto* a = gameObject()->getComponent<AudioSource>()) a->setEnabled(p.getInt(key::SoundOff) == 0);

    // Day 1 has no countdown, so it is either collected or open.
    if (isTrue(p, key::Day1Bonus)) {
        show(done1, true);
        show(day1Get, false);
        s.isDone1 = true;
    } else {
        show(done1, false);
        show(day1Get, true);
        log().info("Get1");
    }
    for (int d = 2; d <= 4; ++d) {
        // Uncollected days are left untouched here; timer opens them when they are due.
        if (!isTrue(p, dayBonusKey(d))) continue;
        show(done(d), true);
        show(getButton(d), false);
        show(countdown(d), false);
    }

    LocalTime now = localNow(engine());
    s.currentTime = now;
    if (auto reset = readDate(p, key::resetTime)) {
        s.resetTime = *reset;
        // Negative while a finished cycle waits, because finishDailyBonus stores a date one day
        // ahead: 6 hours after it this reads -18.
        resetTimehours = totalHours(now - *reset);
    } else {
        s.resetTime = now;
        writeDate(p, key::resetTime, now);
    }
    s.resetTimestring = dateText(s.resetTime);
    // All four days collected without the finished mark: the four-day
    // calendar, which shares the day keys, completed that cycle. Treat it as
    // finished here too, or no day would ever open again.
    bool allCollected = true;
    for (int d = 1; d <= 4; ++d) allCollected = allCollected && isTrue(p, dayBonusKey(d));
    if (allCollected && !isTrue(p, key::finishedBonus)) {
        log().info("fiveDayBonus: all four days collected elsewhere; a new cycle starts a day from now");
        finishDailyBonus();
        // Now -24, so the restart test below fails and the day's wait begins.
        resetTimehours = totalHours(now - s.resetTime);
    }
    if (resetTimehours >= 0.0 && isTrue(p, key::finishedBonus)) {
        // Cleared along with the reset, or the next timer pass would find the mark and a reached
        // reset date and restart the cycle again, every second.
        setFlag(p, key::finishedBonus, false);
        resetDailyBonus();
    }

    // Comes after the possible reset above, which has just written these dates, so only missing or
    // unreadable ones are seeded here.
    for (int d : {4, 2, 3}) {
        if (auto t = readDate(p, momentKey(d))) {
            s.moment(d) = *t;
        } else {
            // Day 2 lands one day from now, day 4 three days from now.
            s.moment(d) = now + (d - 1) * kSecondsPerDay;
            writeDate(p, momentKey(d), s.moment(d));
        }
    }
    if (auto t = readDate(p, key::lastTimeButtonClicked)) {
        s.lastPlayedTime = *t;
    } else {
        s.lastPlayedTime = now;
        writeDate(p, key::lastTimeButtonClicked, now);
        p.flush();
    }
    s.lastPlayedstring = dateText(s.lastPlayedTime);
    s.nextDaystring = dateText(s.nextDay);
    s.dayAfterTomorrowstring = dateText(s.dayAfterTomorrow);
    s.finalDaystring = dateText(s.finalDay);
    startRoutine(checkLoop(), "timer");
}

Routine fiveDayBonus::checkLoop() {
    for (;;) {
        // Runs before the wait, so the first pass is not held back by a second.
        timer();
        co_await seconds(1.0f);
    }
}

void fiveDayBonus::restartIfFinished() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    if (auto reset = readDate(p, key::resetTime)) {
        s.resetTime = *reset;
        resetTimehours = totalHours(s.currentTime - *reset);
    } else {
        // Unreadable: the cycle waits one more day from now, as after day 4.
        s.resetTime = s.currentTime + (isTrue(p, key::finishedBonus) ? kSecondsPerDay : 0);
        writeDate(p, key::resetTime, s.resetTime);
        p.flush();
        resetTimehours = totalHours(s.currentTime - s.resetTime);
    }
    s.resetTimestring = dateText(s.resetTime);
    if (resetTimehours >= 0.0 && isTrue(p, key::finishedBonus)) {
        setFlag(p, key::finishedBonus, false);
        resetDailyBonus();
    }
}

void fiveDayBonus::timer() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    // Taken once per pass, so the restart, the spans and a reset all count from the same instant.
    s.currentTime = localNow(engine());
    // Comes before the loop, so a cycle that restarts here already has its new moments when the
    // spans are computed.
    restartIfFinished();
    for (int d = 2; d <= 4; ++d) {
        std::int64_t span = s.moment(d) - s.currentTime;
        s.span(d) = span;
        double h = totalHours(span);
        (d == 2 ? nextDayhours : d == 3 ? dayAfterTomorrowhours : finalDayhours) = h;
        setText(timerText(d), countdownText(span));
        // The whole span, days included: the hour, minute and second parts
        // alone read zero with exactly one day left, which would open the
        // next day at the moment this one opens and so break the streak.
        if (span <= 0 && !isTrue(p, dayBonusKey(d))) {
            // Logged only when the flag changes, since this branch is taken on each pass until the
            // day is collected.
            if (!readyFlag(d) && d >= 3) log().info("Get{}", d);
            readyFlag(d) = true;
            show(countdown(d), false);
            show(getButton(d), true);
        }
    }
    // Day 2 opens 24 hours into the cycle; if it is still uncollected at 48 hours, when day 3
    // opens, both flags are set and the cycle starts over. Day 1 has no flag and takes no part in
    // this test.
    if ((day2BonusReady && day3BonusReady) || (day3BonusReady && day4BonusReady)) resetDailyBonus();
}

void fiveDayBonus::resetDailyBonus() {
    log().info("resetDailyBonus");
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    // The new cycle begins at the currentTime last stored, not at a fresh reading of the clock.
    LocalTime t = s.currentTime;
    s.resetTime = t;
    writeDate(p, key::resetTime, t);
    for (int d = 2; d <= 4; ++d) {
        s.moment(d) = t + (d - 1) * kSecondsPerDay;
        writeDate(p, momentKey(d), s.moment(d));
    }
    s.lastPlayedTime = t;
    writeDate(p, key::lastTimeButtonClicked, t);
    p.flush();
    for (int d = 1; d <= 4; ++d) setFlag(p, dayBonusKey(d), false);
    show(day1Get, true);
    for (int d = 2; d <= 4; ++d) show(countdown(d), true);
    for (int d = 1; d <= 4; ++d) show(done(d), false);
    for (int d = 2; d <= 4; ++d) show(getButton(d), false);
    // collect refuses on these class-level flags as well as on the stored keys, so both must be
    // cleared or the new cycle could not be collected.
    for (int d = 1; d <= 4; ++d) s.isDone(d) = false;
    // Left set, two neighbouring flags would make timer reset the cycle on each pass.
    day2BonusReady = day3BonusReady = day4BonusReady = false;
    s.resetTimestring = dateText(s.resetTime);
    s.nextDaystring = dateText(s.nextDay);
    s.dayAfterTomorrowstring = dateText(s.dayAfterTomorrow);
    s.finalDaystring = dateText(s.finalDay);
    s.lastPlayedstring = dateText(t);
}

void fiveDayBonus::collect(int d) {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    // Once a cycle, and days 2..4 only once open. The stored key guards too:
    // the class-level flags start cleared in a new process.
    bool refused = s.isDone(d) || isTrue(p, dayBonusKey(d)) || (d > 1 && !readyFlag(d));
    if (!refused) {
        s.isDone(d) = true;
        setFlag(p, dayBonusKey(d), true);
        if (d == 1) p.flush();
        // Entry 0 of both tables is unused padding, so the day number is the index: day 4 adds 2
        // tickets and 7000 cash.
        p.setInt(key::Tickets, p.getInt(key::Tickets) + kTickets[d]);
        p.setInt(key::cash, p.getInt(key::cash) + kCash[d]);
        p.flush();
        log().info("Get{} Done", d);
        if (auto* a = gameObject()->getComponent<AudioSource>(); a && a->enabled() && !getSound.empty())
            a->playOneShot(getSound);
        // Once day 2 is collected its flag is down and its key keeps timer from raising it again,
        // so day 3 can open without tripping the neighbour test.
        if (d > 1) readyFlag(d) = false;
    } else if (d > 1) {
        return;
    }
    show(done(d), true);
    show(getButton(d), false);
    if (!refused && d == 4) finishDailyBonus();
}

void fiveDayBonus::giveBonus() { collect(1); }
void fiveDayBonus::givetwoDayBonus() { collect(2); }
void fiveDayBonus::giveThreeDayBonus() { collect(3); }
void fiveDayBonus::givefourDayBonus() { collect(4); }

// Marks the cycle finished and moves its reset date a day ahead: with currentTime at 2026-12-24
// 20:15:03 the restart is due at 2026-12-25 20:15:03. The day keys stay set until that reset,
// which keeps collect refusing in the meantime.
void fiveDayBonus::finishDailyBonus() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    setFlag(p, key::finishedBonus, true);
    s.resetTime = s.currentTime + kSecondsPerDay;
    writeDate(p, key::resetTime, s.resetTime);
    s.resetTimestring = dateText(s.resetTime);
    p.flush();
}

DL_SHARED_GROUP(FiveDayBonusShared, "fiveDayBonus") {
    using G = FiveDayBonusShared;
    // Publishes a moment as date text; a written text that does not parse leaves the field
    // unchanged.
    auto date = [&b](const char* name, LocalTime G::*m) {
        b.property<std::string>(
            name, [m](const G& g) { return dateText(g.*m); },
            [m](G& g, const std::string& v) {
                if (auto t = parseDateText(v)) g.*m = *t;
            });
    };
    // Spans read as countdown text and ignore writes, as timer recomputes them on each pass.
    auto span = [&b](const char* name, std::int64_t G::*m) {
        b.property<std::string>(
            name, [m](const G& g) { return countdownText(g.*m); }, [](G&, const std::string&) {});
    };
    date("currentTime", &G::currentTime);
    date("lastPlayedTime", &G::lastPlayedTime);
    date("nextDay", &G::nextDay);
    date("dayAfterTomorrow", &G::dayAfterTomorrow);
    date("finalDay", &G::finalDay);
    date("resetTime", &G::resetTime);
    b.field("lastPlayedstring", &G::lastPlayedstring)
        .field("nextDaystring", &G::nextDaystring)
        .field("dayAfterTomorrowstring", &G::dayAfterTomorrowstring)
        .field("finalDaystring", &G::finalDaystring)
        .field("resetTimestring", &G::resetTimestring)
        .field("isDone1", &G::isDone1)
        .field("isDone2", &G::isDone2)
        .field("isDone3", &G::isDone3)
        .field("isDone4", &G::isDone4);
    span("nextDaySpan", &G::nextDaySpan);
    span("dayAfterTomorrowSpan", &G::dayAfterTomorrowSpan);
    span("finalDaySpan", &G::finalDaySpan);
}

DL_COMPONENT(fiveDayBonus) {
    using C = fiveDayBonus;
    // The members are double but published as float, so a value read and written back can lose
    // precision.
    auto hours = [&b](const char* name, double C::*m) {
        b.property<float>(
            name, [m](const C& c) { return float(c.*m); }, [m](C& c, const float& v) { c.*m = v; });
    };
    b.field("getSound", &C::getSound)
        .field("day2Timer", &C::day2Timer)
        .field("day3Timer", &C::day3Timer)
        .field("day4Timer", &C::day4Timer)
        .field("day2Countdown", &C::day2Countdown)
        .field("day3Countdown", &C::day3Countdown)
        .field("day4Countdown", &C::day4Countdown)
        .field("day1Get", &C::day1Get)
        .field("day2Get", &C::day2Get)
        .field("day3Get", &C::day3Get)
        .field("day4Get", &C::day4Get)
        .field("done1", &C::done1)
        .field("done2", &C::done2)
        .field("done3", &C::done3)
        .field("done4", &C::done4)
        .field("day2BonusReady", &C::day2BonusReady)
        .field("day3BonusReady", &C::day3BonusReady)
        .field("day4BonusReady", &C::day4BonusReady)
        .op("giveBonus", &C::giveBonus)
        .op("givetwoDayBonus", &C::givetwoDayBonus)
        .op("giveThreeDayBonus", &C::giveThreeDayBonus)
        .op("givefourDayBonus", &C::givefourDayBonus)
        .op("resetDailyBonus", &C::resetDailyBonus)
        .op("finishDailyBonus", &C::finishDailyBonus)
        .op("timer", &C::timer);
    hours("resetTimehours", &C::resetTimehours);
    hours("nextDayhours", &C::nextDayhours);
    hours("dayAfterTomorrowhours", &C::dayAfterTomorrowhours);
    hours("finalDayhours", &C::finalDayhours);
}

} // namespace dl
