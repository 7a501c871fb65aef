#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class MeshRenderer;
class coinsParentScript;

// One coin of a row: taken once per pass of its row for 10 points, 10 coin
// cash and one coin; flies to the bike's collect point while the magnet is on.
class coinManager : public Component {
public:
    static constexpr int kPoints = 10;
    static constexpr float kMagnetReach = 15.0f;
    static constexpr int kCoinEffect = 3; // the shared sound player's coin sound

    std::string coinSound = "coin";
    Ref<GameObject> collectEffect;
    bool animationOnce = true;
    bool moveTowardMeter = false;
    Ref<coinsParentScript> parentScript;
    Ref<GameObject> player; // tagged "CoinLocation"
    Ref<MeshRenderer> itself;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(const Collision& other) override;

    void reset();
    void turnEffectOff();

private:
    bool soundOff_ = false;
};

} // namespace dl
