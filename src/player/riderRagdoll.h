#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Math.h"

namespace dl {

class Rigidbody;

// The thrown rider's articulated body (the ragdoll prefab's root): parts
// with their own bodies, linked by joints. The rider controller throws the
// pelvis; on the next physics step this hands that throw, with a tumble, to
// every part so the body flies as one and then falls loose. The rider's bike
// goes too: `carryBike` hides the bike pieces the rider rides on and puts
// copies of them on `wreck`, a body of its own that slides on from the
// crash speed and stops; hiding the ragdoll (the revival) shows the rider's
// own pieces again.
class riderRagdoll : public Component {
public:
    static constexpr float kRestSpeed = 0.5f;     // m/s: every part slower than this...
    static constexpr float kRestSeconds = 0.25f;   // ...for this long is at rest, and then lies still

    Ref<GameObject> pelvis;
    std::vector<Ref<GameObject>> parts;  // every part with a body, the pelvis among them
    Vec3 spin{0.0f};                     // radians per second, world axes, given with the throw
    float lift = 0.0f;                   // m/s upwards, added to the throw
    // A limp body on the ground only creeps and twitches: from settleAfter
    // game seconds after the throw the parts' drag rises over settleRamp to
    // settleDrag (angular twice that), and after tumbleLimit it lies still whatever it does.
    float settleAfter = 1.2f;
    float settleRamp = 1.0f;
    float settleDrag = 4.0f;
    float tumbleLimit = 4.0f;
    Ref<GameObject> wreck;               // the sliding bike's body
    std::vector<std::string> bikeParts;  // children of the rider that make the bike
    std::string bikeShadow;              // the bike's shadow, a child of the rider's bike root
    float throwShare = 1.0f;             // of the controller's throw: how far the rider flies
    float wreckSpeedShare = 1.0f;        // of the crash velocity
    Vec3 wreckSpin{0.0f};
    float wreckTilt = 0.0f;              // degrees it already leans (about its forward axis) as it goes                // radians per second about the bike's own axes: the fall onto its side

    // The bike of `rider` leaves with the crash velocity.
    void carryBike(GameObject* rider, const Vec3& velocity);

    bool thrown() const { return thrown_; }
    // Every part has been still for kRestSeconds.
    bool resting() const { return still_; }
    // The part furthest from the pelvis, in metres (a loose limb shows here).
    float spread() const;

    void awake() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void giveBikeBack();
    GameObject* carry(GameObject* part, GameObject* onto);

    std::vector<Rigidbody*> bodies_;
    Rigidbody* pelvisBody_ = nullptr;
    void lieStill();

    std::vector<float> drag_, angularDrag_; // the parts' own, before settling
    bool thrown_ = false;
    bool still_ = false;
    float flight_ = 0.0f; // game seconds since the throw
    float restTime_ = 0.0f;
    std::vector<Ref<Component>> hidden_; // the rider's bike renderers this switched off
};

} // namespace dl
