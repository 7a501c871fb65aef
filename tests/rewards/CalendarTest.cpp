// The four-day calendar, the daily ticket and the five-day streak on a clock
// the test moves; every menu visit is a fresh object (as a scene load makes).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "rewards/DailyRewardSystem.h"
#include "rewards/LocalDate.h"
#include "rewards/dailyBonus.h"
#include "rewards/fiveDayBonus.h"
#include "rewards/RewardClock.h"

namespace dl::test {
namespace {

// Parsed text must match the written form exactly. The result tests as false on failure and
// otherwise compares equal to a LocalTime, so a caller can tell a bad date from a time.
TEST(LocalDate, TextRoundTripsAndRejectsOtherForms) {
    EXPECT_EQ(dateText(kMorning), "2026-03-10 09:00:00");
    EXPECT_EQ(parseDateText("2026-03-10 09:00:00"), kMorning);
    // One second short of a full day, so the text crosses midnight: 2026-03-11 08:59:59 must come
    // back as the same second.
    EXPECT_EQ(parseDateText(dateText(kMorning + 86399)), kMorning + 86399);
    // Some of these have the right shape but name no real moment (30 February, hour 24). Others
    // differ by a single character, the T separator or a trailing space, so neither range errors
    // nor near misses may slip through.
    for (const char* bad : {"", "3/10/2026 9:00:00 AM", "2026-02-30 09:00:00", "2026-03-10 24:00:00",
                            "2026-03-10T09:00:00", "2026-03-10 09:00:00 ", "garbage"})
        EXPECT_FALSE(parseDateText(bad)) << bad;
}

TEST(LocalDate, CountdownHasNoLeadingZerosAndCountsWholeHours) {
    // 23 hours, 5 minutes and 7 seconds give 23:5:7, not 23:05:07. Days never get a field of their
    // own: 2 days and 3 hours become 2 * 24 + 3 = 51 hours.
    EXPECT_EQ(countdownText(23 * kHour + 5 * 60 + 7), "23:5:7");
    EXPECT_EQ(countdownText(2 * 86400 + 3 * kHour), "51:0:0");
    // Past zero each field carries its own sign: -65 seconds is 0 hours, -1 minute and -5 seconds,
    // as division truncating toward zero gives.
    EXPECT_EQ(countdownText(-65), "0:-1:-5");
}

// The four-day calendar with its buttons, ticks and timer objects.
struct Calendar {
    // Both pointers refer to objects made through the engine, and RewardGame::open() replaces that
    // engine. A Calendar built before open() must not be used after it, which is why each visit
    // builds its own.
    GameObject* root;
    DailyRewardSystem* cal;
    explicit Calendar(Engine& e) {
        root = e.createObject("calendar");
        cal = root->addComponent<DailyRewardSystem>();
        for (int d = 1; d <= 4; ++d) {
            auto* get = e.createObject("get" + std::to_string(d), root);
            auto* done = e.createObject("done" + std::to_string(d), root);
            (d == 1 ? cal->day1Get : d == 2 ? cal->day2Get : d == 3 ? cal->day3Get : cal->day4Get).reset(get);
            (d == 1 ? cal->done1 : d == 2 ? cal->done2 : d == 3 ? cal->done3 : cal->done4).reset(done);
            // Day 1 has no countdown and its button stays active. The buttons of days 2 to 4 start
            // hidden, so one that shows later was opened by the component.
            if (d == 1) continue;
            get->setActive(false);
            auto* timer = e.createObject("timer" + std::to_string(d), root);
            auto* text = e.createObject("text", timer)->addComponent<Text>();
            (d == 2 ? cal->day2TimerText : d == 3 ? cal->day3TimerText : cal->day4TimerText).reset(text);
        }
    }
    // Valid for days 2 to 4 only; any value other than 2 or 3 reads the day 4 text.
    std::string timer(int d) {
        auto& t = d == 2 ? cal->day2TimerText : d == 3 ? cal->day3TimerText : cal->day4TimerText;
        return t->text;
    }
};

// Day 1 accounts for 1 ticket and 1000 cash of the totals, so days 2 to 4 together add 3 tickets
// and 12000. The early call for day 2 and the repeated call for day 1 must leave both sums alone.
TEST(DailyRewardSystem, FourDaysOpenOneADayAndPayFourTicketsAnd13000) {
    RewardGame g;
    {
        Calendar c(*g.engine);
        g.frames(2);
        EXPECT_EQ(c.timer(2), "24:0:0");
        EXPECT_FALSE(c.cal->isReward2Ready);
        c.cal->GetBonus(2); // not open yet: nothing
        c.cal->GetBonus(1);
        c.cal->GetBonus(1); // once a cycle
        EXPECT_EQ(g.tickets(), 1);
        EXPECT_EQ(g.cash(), 1000);
    }
    for (int d = 2; d <= 4; ++d) {
        // Exactly 24 hours, not a second more, so each day must open on the boundary itself.
        g.clock->advance(24 * kHour);
        g.open();
        Calendar c(*g.engine);
        g.frames(2);
        EXPECT_TRUE(d == 2 ? c.cal->isReward2Ready : d == 3 ? c.cal->isReward3Ready : c.cal->isReward4Ready) << d;
        c.cal->GetBonus(d);
    }
    EXPECT_EQ(g.tickets(), 4);
    EXPECT_EQ(g.cash(), 13000);
    for (int d = 1; d <= 4; ++d) EXPECT_TRUE(isTrue(g.prefs(), dayBonusKey(d)));

    // The next visit starts a new cycle from that moment.
    g.clock->advance(kHour);
    g.open();
    Calendar c(*g.engine);
    g.frames(2);
    for (int d = 1; d <= 4; ++d) EXPECT_FALSE(isTrue(g.prefs(), dayBonusKey(d)));
    // Three steps of 24 hours plus the extra hour put this visit at 73 hours after kMorning. Day 2
    // is due 24 hours after that, at 2026-03-14 10:00:00, and not 24 hours after the first cycle
    // began.
    EXPECT_EQ(g.prefs().getString(key::day2Time), dateText(kMorning + 73 * kHour + 24 * kHour));
    EXPECT_EQ(c.timer(2), "24:0:0");
}

TEST(DailyRewardSystem, DayThreeDoesNotOpenWhenDayTwoDoes) {
    RewardGame g;
    Calendar c(*g.engine);
    g.frames(2);
    // The clock moves while the menu stays open, with no new visit, so the running component has
    // to notice the change itself. That is why 70 frames follow instead of 2.
    g.clock->advance(24 * kHour);
    g.frames(70);
    EXPECT_TRUE(c.cal->isReward2Ready);
    EXPECT_FALSE(c.cal->isReward3Ready);
    // Day 3 was due 48 hours after the start and 24 have passed, so a full day is still left.
    EXPECT_EQ(c.timer(3), "24:0:0");
}

// Daily ticket: one per full 24 hours since the last payment; a first run pays one.
TEST(dailyBonus, PaysOneTicketPerFullDayAway) {
    struct Case {
        const char* label;
        int hoursAway;
        int tickets;
    };
    for (Case k : {Case{"0 hours: nothing", 0, 0}, Case{"23 hours: nothing", 23, 0}, Case{"24 hours: one", 24, 1},
                   Case{"49 hours: two", 49, 2}}) {
        // A new game for each case gives a new profile folder, so tickets and dates from one case
        // can't reach the next.
        RewardGame g;
        g.engine->createObject("daily")->addComponent<dailyBonus>();
        g.frames(1);
        ASSERT_EQ(g.tickets(), 1) << "first run";
        g.clock->advance(k.hoursAway * kHour);
        g.open();
        g.engine->createObject("daily")->addComponent<dailyBonus>();
        g.frames(130); // the once-a-second check runs too and must not pay again
        // The first run's ticket is still in the profile, hence the 1. For 49 hours, two whole
        // days fit and the odd hour pays nothing, so the total is 3.
        EXPECT_EQ(g.tickets(), 1 + k.tickets) << k.label;
    }
}

TEST(dailyBonus, UnreadableDateCountsAsAbsentAndPaysOnce) {
    RewardGame g;
    g.prefs().setString(key::lastPlayed, "12/24/2026 8:15:03 PM");
    g.prefs().setString(key::nextDate, "not a date");
    g.prefs().flush();
    g.engine->createObject("daily")->addComponent<dailyBonus>();
    g.frames(130);
    EXPECT_EQ(g.tickets(), 1);
    // The bad text has to be replaced by the current time. If it stayed, each later start would
    // again look like a first run and pay another ticket.
    EXPECT_EQ(g.prefs().getString(key::lastPlayed), dateText(kMorning));
    g.open();
    g.engine->createObject("daily")->addComponent<dailyBonus>();
    g.frames(5);
    EXPECT_EQ(g.tickets(), 1) << "the rewritten date pays nothing more the same day";
}

// The streak calendar with its buttons, ticks and countdowns.
struct Streak {
    fiveDayBonus* bonus;
    explicit Streak(Engine& e) {
        auto* root = e.createObject("fiveDay");
        auto mk = [&](const std::string& n, bool on) {
            auto* o = e.createObject(n, root);
            o->setActive(on);
            return o;
        };
        // The references are filled in after the component is added, so frames may run only once
        // this constructor has returned. Unlike in Calendar, the countdowns here are plain objects
        // without a Text.
        bonus = root->addComponent<fiveDayBonus>();
        bonus->day1Get.reset(mk("get1", true));
        bonus->day2Get.reset(mk("get2", false));
        bonus->day3Get.reset(mk("get3", false));
        bonus->day4Get.reset(mk("get4", false));
        bonus->done1.reset(mk("done1", false));
        bonus->done2.reset(mk("done2", false));
        bonus->done3.reset(mk("done3", false));
        bonus->done4.reset(mk("done4", false));
        bonus->day2Countdown.reset(mk("count2", true));
        bonus->day3Countdown.reset(mk("count3", true));
        bonus->day4Countdown.reset(mk("count4", true));
    }
};

TEST(fiveDayBonus, StreakOfFourPaysFiveTicketsAnd15000ThenRestartsADayLater) {
    RewardGame g;
    // One menu visit: reopen the profile, build the calendar, run two frames so the stored state
    // is taken up, then act. The clock and the profile outlive the visit, so results can be
    // checked through g afterwards.
    auto visit = [&g](auto&& act) {
        g.open();
        Streak s(*g.engine);
        g.frames(2);
        act(*s.bonus);
    };
    visit([](fiveDayBonus& b) {
        b.giveBonus();
        b.giveBonus();
        b.givetwoDayBonus(); // not open yet
    });
    for (int d = 2; d <= 4; ++d) {
        g.clock->advance(24 * kHour);
        visit([d](fiveDayBonus& b) {
            // The comma operator makes the call twice in one visit; the second must pay nothing,
            // or the total of 5 tickets would not hold.
            if (d == 2) b.givetwoDayBonus(), b.givetwoDayBonus();
            if (d == 3) b.giveThreeDayBonus();
            if (d == 4) b.givefourDayBonus();
        });
    }
    EXPECT_EQ(g.tickets(), 5);
    EXPECT_EQ(g.cash(), 15000);
    EXPECT_TRUE(isTrue(g.prefs(), key::finishedBonus));

    // Within the day after day 4 all four stay collected.
    g.clock->advance(23 * kHour);
    visit([&g](fiveDayBonus&) { EXPECT_TRUE(isTrue(g.prefs(), key::Day4Bonus)); });
    // Then a new cycle: day 1 collectable again, days 2..4 a day apart from now.
    g.clock->advance(kHour);
    visit([&g](fiveDayBonus& b) {
        EXPECT_FALSE(isTrue(g.prefs(), key::finishedBonus));
        for (int d = 1; d <= 4; ++d) EXPECT_FALSE(isTrue(g.prefs(), dayBonusKey(d)));
        // The visit is 72 + 23 + 1 = 96 hours after kMorning. The new due date counts from this
        // visit, not from the date stored in the old cycle.
        EXPECT_EQ(g.prefs().getString(key::tomorrow), dateText(g.clock->now() + 24 * kHour));
        b.giveBonus();
    });
    EXPECT_EQ(g.tickets(), 6);
}

TEST(fiveDayBonus, MissingADayRestartsTheStreak) {
    RewardGame g;
    {
        Streak s(*g.engine);
        g.frames(2);
        s.bonus->giveBonus();
    }
    // Away for two days: days 2 and 3 are both open and uncollected.
    g.clock->advance(48 * kHour);
    g.open();
    Streak s(*g.engine);
    g.frames(2);
    EXPECT_FALSE(isTrue(g.prefs(), key::Day1Bonus));
    // Without the restart, day 2 would be ready after 48 hours. The restart happens during the two
    // frames, before any button is pressed, and moves the dates on from now.
    EXPECT_FALSE(s.bonus->day2BonusReady);
    EXPECT_EQ(g.prefs().getString(key::lastTimeButtonClicked), dateText(g.clock->now()));
    s.bonus->givetwoDayBonus();
    EXPECT_EQ(g.tickets(), 1) << "day 2 of the broken streak pays nothing";
    s.bonus->giveBonus();
    EXPECT_EQ(g.tickets(), 2);
}

TEST(fiveDayBonus, WatchingDayTwoOpenKeepsTheStreak) {
    RewardGame g;
    Streak s(*g.engine);
    g.frames(2);
    s.bonus->giveBonus();
    g.clock->advance(24 * kHour);
    g.frames(70);
    EXPECT_TRUE(s.bonus->day2BonusReady);
    EXPECT_TRUE(isTrue(g.prefs(), key::Day1Bonus)) << "day 3 opening with day 2 would restart the cycle";
}

TEST(fiveDayBonus, UnreadableStoredDatesAreSeededAgain) {
    RewardGame g;
    // Taking the addresses of the keys avoids copying the strings. All five dates are spoiled
    // together, so none can be rebuilt from a readable neighbour.
    for (const std::string* k : {&key::tomorrow, &key::dayAfterTomorrow, &key::finalDay, &key::resetTime,
                                 &key::lastTimeButtonClicked})
        g.prefs().setString(*k, "31/31/31");
    g.prefs().flush();
    Streak s(*g.engine);
    g.frames(2);
    EXPECT_EQ(g.prefs().getString(key::tomorrow), dateText(kMorning + 24 * kHour));
    // An unreadable date must not count as one already past, or day 2 would open at once on a
    // damaged profile.
    EXPECT_FALSE(s.bonus->day2BonusReady);
    s.bonus->giveBonus();
    EXPECT_EQ(g.tickets(), 1);
}

// The two calendars share the day keys; a menu shows one, but a profile may
// carry a cycle the other one left.
TEST(CalendarsSharingDayKeys, ACycleTheFourDayCalendarFinishedRestartsTheStreakADayLater) {
    RewardGame g;
    {
        Calendar c(*g.engine);
        g.frames(2);
        c.cal->GetBonus(1);
    }
    for (int d = 2; d <= 4; ++d) {
        g.clock->advance(24 * kHour);
        g.open();
        Calendar c(*g.engine);
        g.frames(2);
        c.cal->GetBonus(d);
    }
    ASSERT_EQ(g.tickets(), 4);
    ASSERT_EQ(g.cash(), 13000);

    // The streak calendar now: nothing more to collect today...
    g.clock->advance(kHour);
    g.open();
    {
        Streak s(*g.engine);
        g.frames(70);
        s.bonus->giveBonus();
        s.bonus->givetwoDayBonus();
        s.bonus->giveThreeDayBonus();
        s.bonus->givefourDayBonus();
        EXPECT_EQ(g.tickets(), 4);
        // The flag is set although all four days were paid by the other calendar. The streak
        // therefore has to recognise the finished cycle from the shared day keys.
        EXPECT_TRUE(isTrue(g.prefs(), key::finishedBonus));
    }
    // ...and a new streak from a day later, as after its own day 4.
    g.clock->advance(24 * kHour);
    g.open();
    Streak s(*g.engine);
    g.frames(2);
    for (int d = 1; d <= 4; ++d) EXPECT_FALSE(isTrue(g.prefs(), dayBonusKey(d)));
    EXPECT_EQ(g.prefs().getString(key::tomorrow), dateText(g.clock->now() + 24 * kHour));
    s.bonus->giveBonus();
    EXPECT_EQ(g.tickets(), 5);
}

// The reverse hand-over differs in timing: one hour after the last streak day the four-day
// calendar already clears the day keys, whereas the streak calendar waits a full day before it
// restarts.
TEST(CalendarsSharingDayKeys, AStreakTheFiveDayBonusFinishedStartsANewFourDayCycle) {
    RewardGame g;
    auto visit = [&g](auto&& act) {
        g.open();
        Streak s(*g.engine);
        g.frames(2);
        act(*s.bonus);
    };
    visit([](fiveDayBonus& b) { b.giveBonus(); });
    g.clock->advance(24 * kHour);
    visit([](fiveDayBonus& b) { b.givetwoDayBonus(); });
    g.clock->advance(24 * kHour);
    visit([](fiveDayBonus& b) { b.giveThreeDayBonus(); });
    g.clock->advance(24 * kHour);
    visit([](fiveDayBonus& b) { b.givefourDayBonus(); });
    ASSERT_EQ(g.tickets(), 5);

    // The four-day calendar begins its own cycle at once, day 2 a day away,
    // and pays each day once.
    g.clock->advance(kHour);
    g.open();
    Calendar c(*g.engine);
    g.frames(2);
    for (int d = 1; d <= 4; ++d) EXPECT_FALSE(isTrue(g.prefs(), dayBonusKey(d)));
    EXPECT_EQ(c.timer(2), "24:0:0");
    c.cal->GetBonus(1);
    c.cal->GetBonus(1);
    c.cal->GetBonus(2);
    // Of the three calls only the first pays, giving 5 + 1: the second repeats day 1 and the third
    // comes while day 2 still has 24 hours to run.
    EXPECT_EQ(g.tickets(), 6);
}

} // namespace
} // namespace dl::test
