#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace dl {

// A polyline drawn as a camera-facing ribbon, in world space or in its
// object's space.
class LineRenderer : public Component {
  public:
    std::vector<Vec3> positions;
    float width = 0.05f;
    Color color{1.0f, 0.1f, 0.1f, 1.0f};
    bool useWorldSpace = true;

    int positionCount() const { return int(positions.size()); }
    void setPositionCount(int n) { positions.resize(std::size_t(n < 0 ? 0 : n), Vec3(0.0f)); }
    // Out-of-range indices are ignored.
    void setPosition(int i, const Vec3& p) {
        if (i >= 0 && i < int(positions.size())) positions[std::size_t(i)] = p;
    }
};

} // namespace dl
