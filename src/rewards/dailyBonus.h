#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedState.h"
#include "rewards/LocalDate.h"

namespace dl {

// The silent daily ticket: each time the menu creates it, it pays one ticket
// for every full 24 hours since the last payment (a first run pays one).
class dailyBonus : public Component {
public:
    int NoOfReward = 0;
    double hours = 0.0;

    void awake() override;
    void onEnable() override;

    void giveBonus();
    void timer();

private:
    Routine checkLoop();
};

// Class-level fields of dailyBonus.
struct DailyBonusShared : SharedGroup {
    LocalTime currentTime = 0, lastPlayedTime = 0, nextDay = 0;
    std::string lastPlayedstring, nextDaystring;
    std::int64_t timeDifference = 0;
};

} // namespace dl
