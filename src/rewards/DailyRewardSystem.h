#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedState.h"
#include "rewards/LocalDate.h"

namespace dl {

class AudioSource;
class Text;

// The four-day reward calendar of the menu's reward panel. Day 1 can be
// collected at once, days 2..4 open one, two and three days after the cycle
// began, each with a live countdown; a visit after all four were collected
// starts a new cycle. Each day pays one ticket and coins.
class DailyRewardSystem : public Component {
public:
    static constexpr int kCash[5] = {0, 1000, 2000, 5000, 5000};

    std::string getSound;
    Ref<Text> day2TimerText, day3TimerText, day4TimerText;
    Ref<GameObject> day1Get, day2Get, day3Get, day4Get;
    Ref<GameObject> done1, done2, done3, done4;

    Ref<AudioSource> _audioSource;
    bool isReward2Collected = false, isReward3Collected = false, isReward4Collected = false;
    bool isReward2Ready = false, isReward3Ready = false, isReward4Ready = false;

    void awake() override;
    void start() override;

    void GetBonus(int number);
    void ResetDailyBonus();
    void GetDaysTime();
    void PlaySound();
    void BonusTimeCounter();
    // One pass of the countdown loop.
    void countdownStep();

private:
    Routine countdownLoop();
    bool& collected(int day);
    bool& ready(int day);
    const Ref<Text>& timerText(int day) const;
    const Ref<GameObject>& getButton(int day) const;
    const Ref<GameObject>& done(int day) const;
};

// Class-level fields of DailyRewardSystem (moments and spans left).
struct DailyRewardSystemShared : SharedGroup {
    LocalTime currentTime = 0;
    LocalTime day2Time = 0, day3Time = 0, day4Time = 0;
    std::int64_t day2TimeSpan = 0, day3TimeSpan = 0, day4TimeSpan = 0;
    LocalTime& dayTime(int d) { return d == 2 ? day2Time : d == 3 ? day3Time : day4Time; }
    std::int64_t& daySpan(int d) { return d == 2 ? day2TimeSpan : d == 3 ? day3TimeSpan : day4TimeSpan; }
};

} // namespace dl
