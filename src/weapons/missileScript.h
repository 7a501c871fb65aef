#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class cameraShake;

// The player's missile in the car hunts: shown by the weapon system at the
// launcher, flies along the road and wrecks the first target car it touches.
// It rides on the bike, so it pulls away at 30 beyond the bike's own speed.
class missileScript : public Component {
public:
    static constexpr float kSpeed = 30.0f;
    static constexpr float kLife = 2.0f;

    Ref<cameraShake> cameraShakeScript;
    std::string explosionSound = "explosion";
    Ref<GameObject> bike;

    void awake() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override { touched(c); }
    void onCollisionStay(const Collision& c) override { touched(c); }
    void onCollisionExit(const Collision& c) override { touched(c); }
    void onTriggerEnter(const Collision& c) override { touched(c); }
    void onTriggerExit(const Collision& c) override { touched(c); }

    void hide();
    void explodeCar(GameObject* struck);

private:
    void touched(const Collision& c);
};

} // namespace dl
