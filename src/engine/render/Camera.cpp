/*
 * Projects world points to screen pixels for a camera and resolves the name of its target texture
 * to a library id. The projection is worked out from the current transform on each call, while the
 * target id is cached until the name or the library changes.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

Vec3 Camera::worldToScreenPoint(const Vec3& world, int w, int h) const {
    const Transform& t = gameObject()->transform();
    Vec3 v = glm::inverse(t.rotation()) * (world - t.position()); // camera space, +z ahead
    float vw = viewport.z * float(w), vh = viewport.w * float(h);
    // f is the vertical focal scale: at 60 degrees it is 1 / tan(30) = 1.732. In an 800 x 600 full
    // viewport, a point straight ahead lands at (400, 300).
    float f = 1.0f / std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float aspect = vh > 0.0f ? vw / vh : 1.0f;
    // Keeps the division finite for points level with the camera. The result still carries the
    // true v.z, whose sign callers need to reject points behind.
    float z = std::fabs(v.z) > 1e-6f ? v.z : 1e-6f;
    float ndcX = v.x * f / aspect / z, ndcY = v.y * f / z;
    return Vec3(viewport.x * float(w) + (ndcX * 0.5f + 0.5f) * vw,
                viewport.y * float(h) + (ndcY * 0.5f + 0.5f) * vh, v.z);
}

int Camera::targetId(const TextureLibrary& textures) {
    if (targetLib_ != &textures || targetName_ != targetTexture) {
        targetName_ = targetTexture;
        targetLib_ = &textures;
        // The new key is stored before the lookup, so a failure is cached as -1 too and the
        // warning appears once per change, not every frame.
        targetId_ = -1;
        if (!targetTexture.empty()) {
            int id = textures.find(targetTexture);
            const TextureData* t = textures.texture(id);
            if (t && t->renderTarget)
                targetId_ = id;
            else
                log().warn("camera \"{}\": \"{}\" is not a render-target texture; it draws to the window",
                           gameObject() ? gameObject()->name() : std::string(), targetTexture);
        }
    }
    return targetId_;
}

DL_COMPONENT(Camera) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("fieldOfViewBoost", &Camera::fieldOfViewBoost)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewport", &Camera::viewport)
        .field("cullingMask", &Camera::cullingMask)
        .field("targetTexture", &Camera::targetTexture)
        .field("flipHorizontal", &Camera::flipHorizontal);
}

} // namespace dl
