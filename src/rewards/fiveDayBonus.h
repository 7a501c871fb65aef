#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedState.h"
#include "rewards/LocalDate.h"

namespace dl {

class Text;

// The streak calendar: day 1 at once, days 2..4 one, two and three days
// after the cycle began. Two consecutive days open and uncollected at the
// same time restart the cycle; a finished cycle restarts one day after day 4
// was collected. Shares the day keys "Day1Bonus".."Day4Bonus" with the
// four-day calendar (a menu shows one of the two).
class fiveDayBonus : public Component {
public:
    static constexpr int kTickets[5] = {0, 1, 1, 1, 2};
    static constexpr int kCash[5] = {0, 1000, 2000, 5000, 7000};

    std::string getSound;
    Ref<Text> day2Timer, day3Timer, day4Timer;
    Ref<GameObject> day2Countdown, day3Countdown, day4Countdown;
    Ref<GameObject> day1Get, day2Get, day3Get, day4Get;
    Ref<GameObject> done1, done2, done3, done4;

    bool day2BonusReady = false, day3BonusReady = false, day4BonusReady = false;
    double resetTimehours = 0.0;
    double nextDayhours = 0.0, dayAfterTomorrowhours = 0.0, finalDayhours = 0.0;

    void awake() override;

    void giveBonus();
    void givetwoDayBonus();
    void giveThreeDayBonus();
    void givefourDayBonus();
    void resetDailyBonus();
    void finishDailyBonus();
    void timer();

private:
    Routine checkLoop();
    void collect(int day);
    void restartIfFinished();
    bool& readyFlag(int day);
    const Ref<GameObject>& getButton(int day) const;
    const Ref<GameObject>& done(int day) const;
    const Ref<GameObject>& countdown(int day) const;
    const Ref<Text>& timerText(int day) const;
};

// Class-level fields of fiveDayBonus.
struct FiveDayBonusShared : SharedGroup {
    LocalTime currentTime = 0, lastPlayedTime = 0, nextDay = 0, dayAfterTomorrow = 0, finalDay = 0, resetTime = 0;
    std::string lastPlayedstring, nextDaystring, dayAfterTomorrowstring, finalDaystring, resetTimestring;
    std::int64_t nextDaySpan = 0, dayAfterTomorrowSpan = 0, finalDaySpan = 0;
    bool isDone1 = false, isDone2 = false, isDone3 = false, isDone4 = false;

    bool& isDone(int d) { return d == 1 ? isDone1 : d == 2 ? isDone2 : d == 3 ? isDone3 : isDone4; }
    LocalTime& moment(int d) { return d == 2 ? nextDay : d == 3 ? dayAfterTomorrow : finalDay; }
    std::int64_t& span(int d) { return d == 2 ? nextDaySpan : d == 3 ? dayAfterTomorrowSpan : finalDaySpan; }
};

} // namespace dl
