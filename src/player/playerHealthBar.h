#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Rigidbody;
class Slider;
class Text;
class heavyBikeTurns;

// The HUD's health bar with the distance still to ride and the speed. It also
// puts the finish marker at the level's finish z.
class playerHealthBar : public Component {
public:
    static constexpr float kMarkerX = 2.85f;
    static constexpr float kMarkerY = -0.075f;
    static constexpr float kSpeedToKmh = 7.5f;

    Ref<GameObject> target; // the bike; the shown rider once started
    Ref<Component> heavyBikeTurnsScript; // the bike's heavyBikeTurns
    Ref<Slider> healthSlider; // 0..3
    int tempHealth = 4;
    Ref<GameObject> barLineGameObject;
    Ref<Text> speedText, distanceText;
    Ref<GameObject> levelClearTransform; // the finish marker
    float levelClearLoc = 0.0f;
    float distance = 0.0f;
    float speed = 0.0f;
    std::string distanceRemained;
    int counter = 0;
    bool ramp = false;
    bool jump = false;
    bool levelClear = false;
    bool playerDeath = false;
    std::string gameOver;
    int bikeNo = 1; // 0 cruiser rider ("Fat"), 1 heavy-bike rider ("Player")

    void start() override;
    void update() override;

    void SetHealthVal(int health);
    void UpdateDistance();
    float GetTargetPosition();

    // Finish z of a level: entry `level` of the 20-entry table, 0 outside it.
    static float finishZ(int level);
    // Health shown for a number of hits.
    static int healthFor(int hits, bool dead, bool levelClear, int current);

private:
    heavyBikeTurns* bike() const;
    Ref<Rigidbody> body_; // whose speed the bar shows
    int lastShownDistance_ = -1000000;
    int lastShownSpeed_ = -1000000;
};

} // namespace dl
