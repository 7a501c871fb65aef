#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class OpponentAttack;
class newLevelHarley;

// Tells a rider's pursuit controller on which side of the rider the player
// is, and its attack component which way to kick. A following rider found on
// the wrong side of the player is put back 5 behind in its own lane.
class newPlayerDetection : public Component {
public:
    newPlayerDetection() = default;

    Ref<GameObject> otherTransform; // the player
    Ref<newLevelHarley> script1;
    std::string childName = "opponentFatguy";
    bool leftBike = false;

    void start() override;
    void update() override;

protected:
    newPlayerDetection(float threshold, bool movesRider) : threshold_(threshold), movesRider_(movesRider) {}

private:
    float threshold_ = 0.35f;
    bool movesRider_ = true;
    Ref<OpponentAttack> attack_;
};

// The wide-road detector: a 2.25 dead band, and it never moves the rider.
class level1PlayerDetection : public newPlayerDetection {
public:
    level1PlayerDetection() : newPlayerDetection(2.25f, false) {}
};

} // namespace dl
