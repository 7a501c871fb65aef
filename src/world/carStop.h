#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class isMove;
class heavyBikeTurnControls;
class turnLevelcontrols;

// On a crossroad car's trigger: meeting the road's "carSound" zone squeals
// the brakes with a puff of smoke; meeting "carStopper" stops the crossing
// for 5 s in front of the player (cars set to stop only). The "opposite..."
// zones do the same for the oncoming car.
class carStop : public Component {
public:
    static constexpr float kSmokeTime = 0.75f;
    static constexpr float kBrakeTime = 5.0f;

    Ref<isMove> script;
    std::string brakeSound = "brake";
    Ref<GameObject> player;
    Ref<heavyBikeTurnControls> playerScript;
    Ref<turnLevelcontrols> playerScript1;
    int levelID = 0; // 1 cruiser rider, 0 heavy
    bool levelClear = false;
    bool playerCrashed = false;
    bool shouldStop = true;
    bool playAudioOnce = true;
    bool stopOnce = true;
    Ref<GameObject> smoke;
    bool twoCars = false;

    void start() override;
    void update() override;
    void onTriggerEnter(const Collision& other) override;

    void setValue();
    void smokeOff();
    // The zone meetings by name; onTriggerEnter and the overlap watch both end here.
    void zoneEntered(const std::string& zoneName);

private:
    struct Zone {
        Ref<GameObject> object;
        bool inside = false;
    };
    // The car is moved by hand, not by the physics, and static colliders
    // meet no contacts: the crossing's zones are watched as boxes instead.
    void watchZones();
    std::vector<Zone> zones_;
    std::uint32_t watchedPose_ = ~0u;
    void squeal(bool guarded);
    void stop(bool oncoming);
    GameObject* oncoming() const;
};

} // namespace dl
