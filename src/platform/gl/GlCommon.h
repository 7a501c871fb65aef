#pragma once
// Per-camera values shared by the scene passes.
#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

struct CameraPass {
    Mat4 view{1.0f};
    Mat4 viewProj{1.0f};
    Vec3 position{0.0f};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Vec4 planes[6];
    std::uint32_t cullingMask = 0xffffffffu;
    float maxDistance = 1e30f; // past the far plane or fully fogged

    void extractPlanes();
    bool sphereVisible(const Vec3& c, float r) const {
        Vec3 d = c - position;
        if (glm::dot(d, d) > (maxDistance + r) * (maxDistance + r)) return false;
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// Instance attributes of the scene program (locations 4..9).
struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1.0f};
    Vec4 flags{0.0f}; // x: use vertex colours, y: unlit
};

constexpr int kInstanceLocation = 4;

// On the bound vertex array: the instance attributes step once per instance.
void enableInstanceAttributes();
// On the bound vertex array, from the bound array buffer: instances from `first` on.
void pointInstanceAttributes(std::uint32_t first);

} // namespace dl
