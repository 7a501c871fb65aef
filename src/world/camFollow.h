#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"
#include "world/KeepOutBox.h"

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
    // The one place the view table meets our model size. The views' heights,
    // distances and offsets are written for a bike about one unit long; ours
    // (with its rider) is about five times that. Rather than a second table
    // in our units, the follower multiplies those three by this when it
    // places the camera (angles and smoothing stay as written), so every view
    // and every writer of the targets (boost easing, pickups) keeps the
    // table's numbers. Set on the race camera prefab.
    float rigScale = 1.0f;
    // The box the camera never enters: the bike and its rider, in the frame
    // of `keepOutOf` (the target's root, found at start). The close views
    // look past the rider's shoulder and would otherwise end up inside the
    // figure on a turn or while the heading catches up.
    Ref<GameObject> keepOutOf;
    Vec3 keepOutCenter = KeepOutBox{}.center;
    Vec3 keepOutSize = KeepOutBox{}.size; // zero: no box
    float keepOutMargin = KeepOutBox{}.margin;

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
