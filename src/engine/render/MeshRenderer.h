#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace dl {

class MeshLibrary;
class TextureLibrary;

// Draws a primitive or a baked model at its object's transform. A static
// renderer never moves and is merged into the renderer's static batches.
class MeshRenderer : public Component {
  public:
    Color color{1.0f};
    bool vertexColor = false; // use the mesh's own colours (baked models)
    bool unlit = false;
    bool isStatic = false;
    bool castShadow = false;
    Vec2 shadowSize{0.0f}; // ground extent; zero takes the mesh's footprint
    float shadowOpacity = 0.5f;
    float shadowSoftness = 0.6f;
    Vec2 uvScale{1.0f, 1.0f};

    const std::string& mesh() const { return mesh_; }
    void setMesh(const std::string& name);
    const std::string& texture() const { return texture_; }
    // A missing texture name leaves the material without a texture.
    void setTexture(const std::string& name);

    // Library ids, looked up once per name and library.
    int meshId(MeshLibrary& meshes);
    int textureId(const TextureLibrary& textures);
    // A stable non-zero id for static batching, given out on first use.
    std::uint32_t staticId();
    // Whether the mesh name is a model (drawn baked, with its part colours).
    bool meshIsModel() const { return meshIsModel_; }

    // The frame builder's memo of the ground under a static shadow caster.
    float groundCache = 0.0f;
    bool groundCached = false;

  private:
    std::string mesh_ = "box";
    std::string texture_;
    const void* meshLib_ = nullptr;
    const void* textureLib_ = nullptr;
    int meshId_ = -1;
    bool meshIsModel_ = false;
    int textureId_ = -1;
    std::uint32_t staticId_ = 0;
};

} // namespace dl
