#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

// Class-level switch of the chase camera.
struct CamFollowShared : SharedGroup {
    bool gangster = false; // while set, height and distance stop easing
};

// The chase camera's follower: eases height, distance and heading toward the
// targets the current view sets, and keeps a line of sight to the target.
class camFollow : public Component {
public:
    // Targets set by the views.
    float intendedHaight = 3.0f;
    float intendedDistance = 3.0f;
    float intendedBackAngle = 270.0f;
    float intendedxPosition = 0.0f;
    float Angle = 20.0f;
    float smooth = 0.3f;
    float lerpTime = 0.25f;

    // Current values.
    float distance = 5.0f;
    float haight = 3.0f;
    float backAngle = 270.0f;
    float yVelocity = 0.0f;

    Ref<GameObject> target;
    Ref<GameObject> player;
    bool isBip01 = false;
    int lineOfSightMask = 0;
    float camDistance = 0.0f;
    // The view table's heights, distances and sideways offsets are in the
    // units of a bike about one unit long; ours are larger, so the rig
    // multiplies them by this when it places the camera (angles stay).
    float rigScale = 1.0f;

    void start() override;
    void lateUpdate() override;

    // Follows a new point (the ragdoll, the bike's camera anchor).
    void follow(GameObject* point);
    // Puts the camera at its eased pose at once (after a teleport).
    void snap();

private:
    void place(float dt, bool snapHeading);
    float heading_ = 0.0f;
    bool headingSet_ = false;
};

} // namespace dl
