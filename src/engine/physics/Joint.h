#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class GameObject;
class PhysicsJoint; // the backend's side of a joint
class Rigidbody;

// Links this object's Rigidbody to the one on `connectedBody` (or to the
// world when that is empty) at `anchor`. The pose the two bodies have when
// the joint first comes alive is its rest pose; the limits are measured
// from there.
//
// `kind`:
//   "coneTwist": a ball joint whose twist about `axis` stays within
//                ±twistLimit and whose swing away from `axis` within
//                swingLimit (towards `swingAxis`) and swingLimit2 (across
//                it) - shoulders, hips, neck, spine;
//   "hinge":     turns about `axis` only, from lowLimit to highLimit
//                (equal limits: free) - elbows and knees;
//   "fixed":     holds the rest pose.
// Angles are degrees; `anchor`, `axis` and `swingAxis` are in this object's
// frame. The linked pair do not collide with each other unless
// `enableCollision` is set.
class Joint : public Component {
public:
    std::string kind = "coneTwist";
    Ref<GameObject> connectedBody;
    Vec3 anchor{0.0f};
    Vec3 axis{0.0f, 1.0f, 0.0f};
    Vec3 swingAxis{1.0f, 0.0f, 0.0f};
    float swingLimit = 30.0f;
    float swingLimit2 = 30.0f;
    float twistLimit = 20.0f;
    float lowLimit = -45.0f;
    float highLimit = 45.0f;
    bool enableCollision = false;

    // The other body, or null for the world.
    Rigidbody* connectedRigidbody() const;
    Rigidbody* ownRigidbody() const;
    // True while the backend holds the joint between its bodies.
    bool isLinked() const;
    // Field changes take effect when the joint is rebuilt; the rest pose is then the current one.
    void rebuild();

    PhysicsJoint* joint() const { return joint_; }
    void setJoint(PhysicsJoint* j) { joint_ = j; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PhysicsJoint* joint_ = nullptr;
};

} // namespace dl
