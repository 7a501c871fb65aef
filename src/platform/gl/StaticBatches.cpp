/*
 * Merges static items that share a layer, texture, lighting mode and transparency into one mesh
 * per batch, then works out which parts of it to draw. build runs once for a set of items,
 * beginFrame marks the ids present in each frame, and visibleRuns then culls a batch for one
 * camera. rangeOf_ leads from a static id to an index shared by ranges_ and present_, so these
 * must stay in step.
 */
#include "platform/gl/StaticBatches.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/MeshLibrary.h"

namespace dl {

void StaticBatches::clear() {
    for (Batch& b : batches_)
        destroyMesh(b.mesh);
    batches_.clear();
    ranges_.clear();
    present_.clear();
    rangeOf_.clear();
}

void StaticBatches::build(const RenderFrame& frame, const MeshLibrary& meshes) {
    clear();
    using Key = std::tuple<int, int, bool, bool>; // layer, texture, unlit, transparent
    std::map<Key, std::vector<std::uint32_t>> groups;
    for (std::uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        // The first item with a given id wins. One whose mesh is missing gets no entry, so
        // beginFrame reports it as unbatched.
        if (!it.isStatic() || !meshes.mesh(it.meshId) || rangeOf_.count(it.staticId)) continue;
        rangeOf_[it.staticId] = 0; // placeholder, fixed below
        const Material& m = it.material;
        groups[Key{it.layer, m.textureId, m.unlit, m.baseColor.w < 0.999f}].push_back(i);
    }
    for (auto& [key, list] : groups) {
        Batch b;
        std::tie(b.layer, b.textureId, b.unlit, b.transparent) = key;
        // A batch's ranges are contiguous in ranges_, which is not reordered, so sorting the
        // batches later leaves these indices valid.
        b.firstRange = ranges_.size();
        MeshData merged;
        for (std::uint32_t idx : list) {
            const DrawItem& it = frame.items[idx];
            const MeshData& src = *meshes.mesh(it.meshId);
            std::size_t v0 = merged.vertices.size();
            Range r;
            r.firstIndex = std::uint32_t(merged.indices.size());
            merged.append(src, it.model, it.material.baseColor);
            // Colour and uvScale are not part of the key, so they are baked into the vertices;
            // items that differ only in these can share a batch.
            if (!it.material.vertexColor) {
                std::uint32_t c = packColor(it.material.baseColor);
                for (std::size_t v = v0; v < merged.vertices.size(); ++v)
                    merged.vertices[v].color = c;
            }
            for (std::size_t v = v0; v < merged.vertices.size(); ++v)
                merged.vertices[v].uv *= it.material.uvScale;
            r.indexCount = std::uint32_t(merged.indices.size()) - r.firstIndex;
            Vec3 lo(1e30f), hi(-1e30f);
            for (std::size_t v = v0; v < merged.vertices.size(); ++v) {
                lo = glm::min(lo, merged.vertices[v].position);
                hi = glm::max(hi, merged.vertices[v].position);
            }
            // The sphere surrounds the item's bounding box: a box of 2 by 2 by 1 has a diagonal of
            // 3 and gives a radius of 1.5.
            r.centre = (lo + hi) * 0.5f;
            r.radius = glm::length(hi - lo) * 0.5f;
            rangeOf_[it.staticId] = std::uint32_t(ranges_.size());
            ranges_.push_back(r);
        }
        b.rangeCount = ranges_.size() - b.firstRange;
        merged.computeBounds();
        uploadMesh(merged, b.mesh);
        batches_.push_back(b);
    }
    // Small things first, the ground last: what is drawn early hides ground
    // pixels before they are shaded.
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.mesh.radius < b.mesh.radius; });
    present_.assign(ranges_.size(), 0);
}

void StaticBatches::beginFrame(const RenderFrame& frame, std::vector<std::uint32_t>& unbatched) {
    std::fill(present_.begin(), present_.end(), std::uint8_t(0));
    for (std::uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.isStatic()) continue;
        // Indices are appended to unbatched without clearing it, so emptying it is up to the
        // caller.
        auto f = rangeOf_.find(it.staticId);
        if (f == rangeOf_.end())
            unbatched.push_back(i);
        else
            present_[f->second] = 1;
    }
}

// Joins neighbouring visible ranges to save draws. With four ranges of 36 indices and the third
// hidden, the counts are 72 and 36 and the byte offsets 0 and 432.
void StaticBatches::visibleRuns(const Batch& b, const CameraPass& cam, std::vector<GLsizei>& counts,
                                std::vector<const void*>& offsets) const {
    counts.clear();
    offsets.clear();
    std::uint32_t runStart = 0, runEnd = 0;
    bool open = false;
    for (std::size_t r = b.firstRange; r < b.firstRange + b.rangeCount; ++r) {
        const Range& g = ranges_[r];
        bool vis = present_[r] && cam.sphereVisible(g.centre, g.radius);
        // A hidden range leaves a gap between runEnd and the next firstIndex, which forces a new
        // run.
        if (vis && open && g.firstIndex == runEnd) {
            runEnd += g.indexCount;
            continue;
        }
        if (open) {
            counts.push_back(GLsizei(runEnd - runStart));
            offsets.push_back(
                reinterpret_cast<const void*>(std::uintptr_t(runStart) * sizeof(std::uint32_t)));
            open = false;
        }
        if (vis) {
            runStart = g.firstIndex;
            runEnd = g.firstIndex + g.indexCount;
            open = true;
        }
    }
    // The loop closes a run only on reaching a later range, so the last one is closed here.
    if (open) {
        counts.push_back(GLsizei(runEnd - runStart));
        offsets.push_back(reinterpret_cast<const void*>(std::uintptr_t(runStart) * sizeof(std::uint32_t)));
    }
}

} // namespace dl
