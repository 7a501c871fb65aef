#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class endlessmodeGraphics;

// Revival of a dead rider, on the bike root: in place with a helmet (the
// bike moved 20 forward, the flanking riders sent back), or by reloading the
// race when no helmet is left.
class revivePlayer : public Component {
public:
    static constexpr float kForward = 20.0f;
    static constexpr float kOpponentsBack = 200.0f;
    static constexpr float kOpponentsReturn = 100.0f;
    static constexpr float kFollowDelay = 2.5f;
    static constexpr float kLeftX = 0.95f;
    static constexpr float kRightX = 4.7f;

    Ref<GameObject> player;     // the shown rider, set at start
    Ref<GameObject> MainCamera; // the chase camera
    Ref<GameObject> cameraview; // the bike's camera anchor
    Ref<GameObject> leftBike, rightBike;
    Ref<Image> imageRefill;     // the countdown ring
    Ref<GameObject> bundlePanel; // the revival offer
    Ref<endlessmodeGraphics> gameOverMode;
    Ref<Component> weaponAIScript, heliMissileScript, jeepControls;

    void start() override;

    void reStartPlayer();
    void revival();
    void closeBundleFtn();
    void startFollow();
    // The offer's "use a helmet" control: spends a stored helmet and revives in place.
    void useHelmet();

private:
    void hideOffer();
    void setFollow(const Ref<GameObject>& opponent, bool on);
    GameObject* bikeRoot() const;
};

} // namespace dl
