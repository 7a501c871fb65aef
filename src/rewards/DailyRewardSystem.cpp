/*
 * Runs a four-day reward cycle from flags and opening moments kept in the preferences. awake()
 * seeds or repairs them and begins a new cycle if all four days were paid; start() shows the
 * stored state and launches a countdown of about one pass a second, which marks days as ready.
 * GetBonus pays day 1 directly and the others only once marked. The countdown works on shared
 * copies of the moments, so GetDaysTime has to load them first.
 */
#include "rewards/DailyRewardSystem.h"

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
DailyRewardSystemShared& sharedOf(Engine& e) { return e.shared().get<DailyRewardSystemShared>(); }
} // namespace

// For days 2 to 4 only: any other number falls through to day 4's flag, as in ready() and
// timerText(), which is why the loops over them start at 2.
bool& DailyRewardSystem::collected(int d) {
    return d == 2 ? isReward2Collected : d == 3 ? isReward3Collected : isReward4Collected;
}
bool& DailyRewardSystem::ready(int d) { return d == 2 ? isReward2Ready : d == 3 ? isReward3Ready : isReward4Ready; }
const Ref<Text>& DailyRewardSystem::timerText(int d) const {
    return d == 2 ? day2TimerText : d == 3 ? day3TimerText : day4TimerText;
}
const Ref<GameObject>& DailyRewardSystem::getButton(int d) const {
    // Unlike the timers and flags, buttons and done marks exist for day 1 as well.
    return d == 1 ? day1Get : d == 2 ? day2Get : d == 3 ? day3Get : day4Get;
}
const Ref<GameObject>& DailyRewardSystem::done(int d) const {
    return d == 1 ? done1 : d == 2 ? done2 : d == 3 ? done3 : done4;
}

void DailyRewardSystem::awake() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    LocalTime now = localNow(engine());
    s.currentTime = now;
    if (!p.hasKey(key::Day1Bonus)) setFlag(p, key::Day1Bonus, false);
    for (int d = 2; d <= 4; ++d) {
        if (!p.hasKey(dayBonusKey(d))) {
            setFlag(p, dayBonusKey(d), false);
            // Day d opens d - 1 days from now, so day 3 is stored as now plus two days.
            writeDate(p, dayTimeKey(d), now + (d - 1) * kSecondsPerDay);
        } else if (!readDate(p, dayTimeKey(d))) {
            // A lost opening moment is seeded again, as on a first run.
            writeDate(p, dayTimeKey(d), now + (d - 1) * kSecondsPerDay);
        }
    }
    p.flush();
    // Read after the seeding above, so a new profile has four false flags and does not trigger a
    // reset.
    bool allCollected = true;
    for (int d = 1; d <= 4; ++d) allCollected = allCollected && isTrue(p, dayBonusKey(d));
    if (allCollected) ResetDailyBonus();
}

void DailyRewardSystem::ResetDailyBonus() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    s.currentTime = localNow(engine());
    for (int d = 1; d <= 4; ++d) setFlag(p, dayBonusKey(d), false);
    // All three moments count from the same currentTime, which keeps the openings exactly one day
    // apart.
    for (int d = 2; d <= 4; ++d) writeDate(p, dayTimeKey(d), s.currentTime + (d - 1) * kSecondsPerDay);
    p.flush();
    // Reloads the shared moments from the text just written, so that the countdown does not go on
    // with those of the old cycle.
    GetDaysTime();
    for (int d = 2; d <= 4; ++d) collected(d) = false;
    show(done1, true);
    for (int d = 2; d <= 4; ++d) show(done(d), false);
}

void DailyRewardSystem::GetDaysTime() {
    Preferences& p = engine().prefs();
    auto& s = sharedOf(engine());
    for (int d = 2; d <= 4; ++d) {
        // awake() re-seeds an unreadable moment, so this normally finds one;
        // failing that the day waits a full day rather than opening at once.
        auto t = readDate(p, dayTimeKey(d));
        s.dayTime(d) = t ? *t : localNow(engine()) + (d - 1) * kSecondsPerDay;
    }
}

void DailyRewardSystem::start() {
    Preferences& p = engine().prefs();
    bool day1 = isTrue(p, key::Day1Bonus);
    show(done1, day1);
    show(day1Get, !day1);
    for (int d = 2; d <= 4; ++d) {
        // Days not yet collected are left to the countdown, which shows their button when the time
        // has come.
        if (!isTrue(p, dayBonusKey(d))) continue;
        show(done(d), true);
        show(getButton(d), false);
        collected(d) = true;
        showParentOf(timerText(d), false);
    }
    // Must come before the countdown: the shared moments default to 0, which would make each span
    // negative and open the days at once.
    GetDaysTime();
    BonusTimeCounter();
    _audioSource.reset(gameObject()->getComponent<AudioSource>());
}

void DailyRewardSystem::BonusTimeCounter() {
    // Stopping the old loop first keeps a single one running when this is called again.
    stopRoutine("BonusTimeCounter");
    startRoutine(countdownLoop(), "BonusTimeCounter");
}

Routine DailyRewardSystem::countdownLoop() {
    for (;;) {
        // The step comes before the wait, so the first countdown text does not lag a second
        // behind.
        countdownStep();
        co_await seconds(1.0f);
        co_await nextFrame();
    }
}

void DailyRewardSystem::countdownStep() {
    auto& s = sharedOf(engine());
    s.currentTime = localNow(engine());
    for (int d = 2; d <= 4; ++d) {
        // A ready or collected day is finished for this loop; going on would show its button again
        // after it was collected.
        if (collected(d) || ready(d)) continue;
        // Taken afresh from the clock on each pass rather than counted down, so late or skipped
        // passes add no drift.
        std::int64_t span = s.dayTime(d) - s.currentTime;
        s.daySpan(d) = span;
        setText(timerText(d), countdownText(span));
        // The whole span, days included: testing only the hour, minute and
        // second parts would open day 3 for a moment exactly one day early.
        if (span <= 0) {
            show(done(d), false);
            show(getButton(d), true);
            // From here on GetBonus accepts the day.
            ready(d) = true;
            showParentOf(timerText(d), false);
        }
    }
}

void DailyRewardSystem::GetBonus(int number) {
    // Keeps the number within kCash and away from the day 4 fallback of the helpers.
    if (number < 1 || number > 4) return;
    Preferences& p = engine().prefs();
    // A day pays once a cycle, and days 2..4 only once open: a repeated
    // press (keyboard focus stays on a hidden button) pays nothing.
    if (isTrue(p, dayBonusKey(number))) return;
    if (number > 1 && !ready(number)) return;
    // Tells the countdown to leave this day alone; day 1 has no such flag.
    if (number > 1) collected(number) = true;
    setFlag(p, dayBonusKey(number), true);
    p.setInt(key::Tickets, p.getInt(key::Tickets) + 1);
    // kCash is indexed by the day itself, with slot 0 as filler: day 2 adds 2000. The paid flag,
    // ticket and coins are all set before the one flush.
    p.setInt(key::cash, p.getInt(key::cash) + kCash[number]);
    p.flush();
    show(done(number), true);
    show(getButton(number), false);
    PlaySound();
}

void DailyRewardSystem::PlaySound() {
    // The calendar's chime plays whatever the sound switch says.
    if (auto* a = _audioSource.get(); a && !getSound.empty()) a->playOneShot(getSound);
}

namespace {
// Exposes a moment as date text. Text that parseDateText refuses is ignored and the old moment
// stays.
template <class G>
void dateProperty(TypeBuilder<G, SharedGroup>& b, const char* name, LocalTime G::*m) {
    b.template property<std::string>(
        name, [m](const G& g) { return dateText(g.*m); },
        [m](G& g, const std::string& v) {
            if (auto t = parseDateText(v)) g.*m = *t;
        });
}
// A span can only be read here: its setter does nothing, since countdownStep works the value out
// from the moments.
template <class G>
void spanProperty(TypeBuilder<G, SharedGroup>& b, const char* name, std::int64_t G::*m) {
    b.template property<std::string>(
        name, [m](const G& g) { return countdownText(g.*m); }, [](G&, const std::string&) {});
}
} // namespace

DL_SHARED_GROUP(DailyRewardSystemShared, "DailyRewardSystem") {
    using G = DailyRewardSystemShared;
    dateProperty(b, "currentTime", &G::currentTime);
    dateProperty(b, "day2Time", &G::day2Time);
    dateProperty(b, "day3Time", &G::day3Time);
    dateProperty(b, "day4Time", &G::day4Time);
    spanProperty(b, "day2TimeSpan", &G::day2TimeSpan);
    spanProperty(b, "day3TimeSpan", &G::day3TimeSpan);
    spanProperty(b, "day4TimeSpan", &G::day4TimeSpan);
}

DL_COMPONENT(DailyRewardSystem) {
    using C = DailyRewardSystem;
    b.field("getSound", &C::getSound)
        .field("day2TimerText", &C::day2TimerText)
        .field("day3TimerText", &C::day3TimerText)
        .field("day4TimerText", &C::day4TimerText)
        .field("day1Get", &C::day1Get)
        .field("day2Get", &C::day2Get)
        .field("day3Get", &C::day3Get)
        .field("day4Get", &C::day4Get)
        .field("done1", &C::done1)
        .field("done2", &C::done2)
        .field("done3", &C::done3)
        .field("done4", &C::done4)
        .field("_audioSource", &C::_audioSource)
        .field("isReward2Collected", &C::isReward2Collected)
        .field("isReward3Collected", &C::isReward3Collected)
        .field("isReward4Collected", &C::isReward4Collected)
        .field("isReward2Ready", &C::isReward2Ready)
        .field("isReward3Ready", &C::isReward3Ready)
        .field("isReward4Ready", &C::isReward4Ready)
        .op("GetBonus", &C::GetBonus)
        .op("ResetDailyBonus", &C::ResetDailyBonus)
        .op("GetDaysTime", &C::GetDaysTime)
        .op("PlaySound", &C::PlaySound)
        .op("BonusTimeCounter", &C::BonusTimeCounter);
}

} // namespace dl
