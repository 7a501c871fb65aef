#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {

class World;
class GameObject;
class MeshLibrary;
class Renderer;
class TextureLibrary;
struct RenderFrame;
struct TypeInfo;

// Fills a RenderFrame from the live scene: cameras, the light, ambient and
// fog, mesh renderers, shadows, particles, billboards, lines and screen
// effects. The UI is left to the UI system. Walks the active hierarchy once
// per frame and allocates nothing once the frame's lists have grown.
class FrameBuilder {
  public:
    FrameBuilder();

    // The libraries the renderer draws from; mesh and texture names resolve here.
    void setLibraries(MeshLibrary* meshes, const TextureLibrary* textures);
    // When set, static mesh renderers are merged into its batches as they
    // appear (at most once every `rebatchFrames` frames while they keep coming).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    int rebatchFrames = 30;

    // Appends the scene's part of the frame; call after frame.clear().
    void build(World& world, RenderFrame& frame);

    std::uint64_t staticRebuilds() const { return rebuilds_; }

  private:
    void visit(World& world, GameObject* object, RenderFrame& frame);

    MeshLibrary* meshes_ = nullptr;
    const TextureLibrary* textures_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::vector<GameObject*> stack_;
    const TypeInfo* tMesh_ = nullptr;
    const TypeInfo* tCamera_ = nullptr;
    const TypeInfo* tLight_ = nullptr;
    const TypeInfo* tSettings_ = nullptr;
    const TypeInfo* tParticles_ = nullptr;
    const TypeInfo* tBillboard_ = nullptr;
    const TypeInfo* tFlare_ = nullptr;
    const TypeInfo* tLine_ = nullptr;
    const TypeInfo* tEffects_ = nullptr;
    bool haveLight_ = false, haveSettings_ = false;
    Ref<Component> settings_;
    float groundHeight_ = 0.0f;
    std::uint32_t batchedUpTo_ = 0;  // highest static id in the current batches
    std::uint32_t newestStatic_ = 0; // highest static id seen this frame
    std::uint64_t frame_ = 0, lastRebuild_ = 0, rebuilds_ = 0;
};

} // namespace dl
