#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace dl {

class MeshLibrary;
class TextureLibrary;

// The engine's view of a renderer. Meshes and textures are named by their
// library ids; a renderer uploads what it needs lazily and follows revisions.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // The libraries the frame's ids refer to; they must outlive the renderer.
    virtual void setLibraries(const MeshLibrary* meshes, const TextureLibrary* textures) {
        meshes_ = meshes;
        textures_ = textures;
    }
    virtual void render(const RenderFrame& frame) = 0;
    virtual void resize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int width() const { return width_; }
    int height() const { return height_; }

    // Merges the frame's static items (staticId != 0) into a few batches per
    // material. Later frames draw those items from the batches; static items
    // the batches do not know are drawn one by one.
    virtual void buildStaticBatches(const RenderFrame& frame) {}
    virtual void clearStaticBatches() {}

    virtual int drawCallsLastFrame() const { return 0; }
    virtual std::uint64_t framesRendered() const = 0;
    // The last rendered image, RGBA8 with row 0 at the top; false when there is none.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) { return false; }

  protected:
    const MeshLibrary* meshes_ = nullptr;
    const TextureLibrary* textures_ = nullptr;
    int width_ = 1280;
    int height_ = 720;
};

} // namespace dl
