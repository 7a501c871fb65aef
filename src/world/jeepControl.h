#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"
#include "world/WorldLinks.h"

namespace dl {

class heavyBikeTurnControls;
class turnLevelcontrols;

// Class-level: the jeep is still closing in; the last weapon that hit it
// ("pistol", "shotgun" or "missile"), written by the player's weapons.
struct JeepControlShared : SharedGroup {
    bool towardPlayer = false;
    std::string gunName;
};

// The armed jeep of levels 7 and 8, on its holder. It starts 205 ahead,
// closes in to 20 ahead and shadows the player there, weaving across the
// road; it pulls away while the player is down. Ten health points: a pistol
// hit takes 1, a shotgun 2, a missile 3; at 0 it explodes, leaves its wreck
// and moves the finish to 10 beyond it.
class jeepControl : public Component {
public:
    static constexpr int kFullHealth = 10;
    static constexpr float kStartAhead = 205.0f;
    static constexpr float kShadowAhead = 20.0f;
    static constexpr float kApproachSpeed = 40.0f; // x fixed step, per frame
    static constexpr float kRetreatSpeed = 20.0f;
    static constexpr float kFlashTime = 0.25f;
    static constexpr float kAchievementDistance = 1000.0f;

    Ref<GameObject> enemyCar;
    Ref<GameObject> playerBike;
    int health = kFullHealth;
    int levelNumber = 0;
    int levelID = 2; // 3 cruiser rider, 2 heavy
    Ref<heavyBikeTurnControls> heavyBike;
    Ref<turnLevelcontrols> harleyBike;
    bool playerCrashed = false, playerDead = false;
    float val = 0.0f;
    bool check = false;
    Ref<GameObject> healthBar;
    std::string new13 = "jeepHealth13", new9 = "jeepHealth9", new1 = "jeepHealth1", new0 = "jeepHealth0";
    Ref<GameObject> shieldPickup;
    Ref<GameObject> impactGameobject;
    std::string hitSound = "carHit", exploisionSound = "explosion";
    Ref<GameObject> explodedJeep;
    Ref<GameObject> levelClear; // the finish marker

    static bool activeInLevel(int level) { return level == 7 || level == 8; }
    // Health taken by one hit of a weapon; 0 for anything else.
    static int damageOf(const std::string& gun);
    // The bar texture shown at a health value.
    const std::string& barTexture(int h) const;

    void awake() override;
    void start() override;
    void update() override;

    // A shot of the player's weapons hit the jeep (weapon in JeepControlShared::gunName).
    void onFire();
    void explode();
    void offEffect();
    void rand();

private:
    void setUp();
    void setBar(const std::string& texture);
    WorldRider rider_;
    SharedFlag rocketHit_{"RocketDestroy", "hit"};
};

} // namespace dl
