/*
 * Turns icon names into Icon values and back, and builds a camera's world-to-view matrix. Both
 * lookups index one table by enum value, so the table must follow the order of Icon.
 */
#include "engine/render/RenderFrame.h"

#include <cctype>

namespace dl {

namespace {
constexpr const char* kIconNames[] = {"none",  "coin",       "helmet",  "shield", "boost",
                                      "clock", "ammunition", "missile", "ticket", "lock",
                                      "pause", "sound",      "music",   "circle", "ring"};
static_assert(sizeof(kIconNames) / sizeof(kIconNames[0]) == std::size_t(Icon::Count));
} // namespace

Icon iconFromName(std::string_view name) {
    // Starts past "none", which ends in the same Icon::None as an unknown name.
    for (std::size_t i = 1; i < std::size_t(Icon::Count); ++i) {
        std::string_view n = kIconNames[i];
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[k])) == n[k];
        if (same) return Icon(i);
    }
    return Icon::None;
}

const char* iconName(Icon icon) {
    auto i = std::size_t(icon);
    return i < std::size_t(Icon::Count) ? kIconNames[i] : "none";
}

Mat4 CameraView::sceneView() const {
    // Inverse of the camera's rigid pose: transpose the rotation, undo the offset.
    Mat4 r = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    Mat4 t(1.0f);
    t[3] = Vec4(-position, 1.0f);
    // The offset applies first, then the rotation, so the camera's own position lands on the
    // origin.
    return r * t;
}

} // namespace dl
