#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class GameObject;

// Local pose of an object relative to its parent; world values are derived
// and cached until something above changes.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return quatToEuler(localRot_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by `delta`, in world space or along the object's own axes.
    void translate(const Vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees about the object's own axes (or the world's).
    void rotate(const Vec3& degrees, bool worldSpace = false);
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const;
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const;
    Transform* child(std::size_t i) const;
    // Child by path of names separated by '/', inactive children included.
    Transform* find(std::string_view path) const;
    Transform* root() const;
    bool isChildOf(const Transform* other) const;
    int siblingIndex() const;

    // Changes that keep their own world cache valid mark every descendant stale.
    void markDirty() const;

    // Set by the physics backend to learn about teleports made by game code.
    std::uint32_t poseVersion() const { return poseVersion_; }

private:
    GameObject* owner_;
    Vec3 localPos_{0.0f};
    Quat localRot_ = identityQuat();
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRot_ = identityQuat(); // kept with world_, under the same dirty flag
    mutable bool dirty_ = true;
    std::uint32_t poseVersion_ = 0;
    void changed();
};

} // namespace dl
