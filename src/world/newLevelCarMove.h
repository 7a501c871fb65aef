#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class startMove;

// A lane traffic car, on the car body; its holder (the parent, with the
// startMove gate) is what drives. Lane changes with blinking indicators and
// spotlights happen only in the levels that ask for them (4 and 14), every
// 20 s; a car stops for good once the player has passed it.
class newLevelCarMove : public Component {
public:
    static constexpr float kLaneChangePeriod = 20.0f;
    static constexpr float kIndicatorOffDelay = 1.5f;
    static constexpr float kRamRayLength = 0.75f;
    static constexpr float kRammedBack = 65.0f;
    static constexpr int kTrafficLayer = 14;

    float Lane1 = 1.46f, Lane2 = 2.42f, Lane3 = 3.32f, Lane4 = 4.11f;
    float currentLane = 0.0f;
    float target = 0.0f;
    bool moveTowardLane1 = false, moveTowardLane2 = false, moveTowardLane3 = false, moveTowardLane4 = false;
    bool checkForLaneChange = false;
    float normalSpeed = 5.0f;
    float tiltSpeed = 0.3f;
    bool movingLeft = false, movingRight = false;
    Ref<GameObject> leftIndicator, rightIndicator, leftspotlight, rightspotlight;
    bool turnLeftIndicatorOn = false, turnrightIndicatorOn = false;
    float myTimer = 1.0f;
    bool reset = true;
    bool keepMoving = true;
    std::string move = "start";
    int levelNumber = 0;
    Ref<GameObject> WheelFL, wheelRL, wheelFR, wheelRR;
    Ref<startMove> script;
    Ref<GameObject> player;

    // Levels whose lane traffic changes lanes.
    static bool changesLanes(int level) { return level == 4 || level == 14; }

    void start() override;
    void update() override;

    void laneReset();
    void turnOffIndicator();
    void checkForIndicator();
    void leftIndicatorSetting();
    void rightIndicatorSetting();

private:
    GameObject* holder() const;
    void ramAhead();
    void steer(float dt);
    void setLamps(bool left, bool right);
};

} // namespace dl
