#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/RenderFrame.h"
#include "platform/gl/GlCommon.h"
#include "platform/gl/GlMeshCache.h"

namespace dl {

class MeshLibrary;

// Static geometry merged into one mesh per material (texture, unlit, layer,
// transparency). Each item keeps its index range, so items missing from a
// frame or outside a camera are skipped inside one multi-draw call.
class StaticBatches {
  public:
    ~StaticBatches() { clear(); }
    void build(const RenderFrame& frame, const MeshLibrary& meshes);
    void clear();
    bool empty() const { return batches_.empty(); }
    std::size_t batchCount() const { return batches_.size(); }

    // Marks which batched items this frame contains; collects the indices of
    // static items the batches do not hold (drawn like moving ones).
    void beginFrame(const RenderFrame& frame, std::vector<std::uint32_t>& unbatched);

    struct Batch {
        GlMesh mesh;
        int textureId = -1;
        bool unlit = false;
        bool transparent = false;
        int layer = 0;
        std::size_t firstRange = 0, rangeCount = 0;
    };
    const std::vector<Batch>& batches() const { return batches_; }
    // Fills counts/offsets with the visible runs of a batch for this camera.
    void visibleRuns(const Batch& b, const CameraPass& cam, std::vector<GLsizei>& counts,
                     std::vector<const void*>& offsets) const;

  private:
    struct Range {
        std::uint32_t firstIndex = 0, indexCount = 0;
        Vec3 centre{0.0f};
        float radius = 0.0f;
    };
    std::vector<Batch> batches_;
    std::vector<Range> ranges_;
    std::vector<std::uint8_t> present_;
    std::unordered_map<std::uint32_t, std::uint32_t> rangeOf_; // staticId -> range index
};

} // namespace dl
