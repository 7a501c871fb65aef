/*
 * Keeps mesh and texture names and turns them into library ids on demand, remembering the results
 * so that repeated calls need no search by name. The setters drop the remembered library when a
 * name changes, and the next meshId or textureId call looks the id up again. Reflection writes
 * both names through the same setters.
 */
#include "engine/render/MeshRenderer.h"

#include <atomic>

#include "engine/core/Reflection.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

void MeshRenderer::setMesh(const std::string& name) {
    if (name == mesh_) return;
    mesh_ = name;
    // Null never equals the address meshId compares with, so this alone forces a new lookup.
    meshLib_ = nullptr;
    groundCached = false;
}

void MeshRenderer::setTexture(const std::string& name) {
    if (name == texture_) return;
    texture_ = name;
    textureLib_ = nullptr;
}

// May bake the model, so the library can't be const. A -1 for an unknown name is remembered too.
// meshIsModel is set here and means nothing for a new name until this has run.
int MeshRenderer::meshId(MeshLibrary& meshes) {
    if (meshLib_ != &meshes) {
        meshId_ = meshes.meshId(mesh_);
        meshIsModel_ = meshes.model(mesh_) != nullptr;
        meshLib_ = &meshes;
    }
    return meshId_;
}

int MeshRenderer::textureId(const TextureLibrary& textures) {
    if (textureLib_ != &textures) {
        textureId_ = texture_.empty() ? -1 : textures.find(texture_);
        textureLib_ = &textures;
    }
    return textureId_;
}

std::uint32_t MeshRenderer::staticId() {
    // Unique across games in the process, so batches never mix two scenes' ids.
    static std::atomic<std::uint32_t> next{1};
    // Zero marks an id not yet given out, which is why the counter starts at 1.
    if (!staticId_) staticId_ = next++;
    return staticId_;
}

DL_COMPONENT(MeshRenderer) {
    b.property<std::string>(
         "mesh", [](const MeshRenderer& m) { return m.mesh(); },
         [](MeshRenderer& m, const std::string& v) { m.setMesh(v); })
        .property<std::string>(
            "texture", [](const MeshRenderer& m) { return m.texture(); },
            [](MeshRenderer& m, const std::string& v) { m.setTexture(v); })
        .field("color", &MeshRenderer::color)
        .field("vertexColor", &MeshRenderer::vertexColor)
        .field("unlit", &MeshRenderer::unlit)
        .field("isStatic", &MeshRenderer::isStatic)
        .field("castShadow", &MeshRenderer::castShadow)
        .field("shadowSize", &MeshRenderer::shadowSize)
        .field("shadowOpacity", &MeshRenderer::shadowOpacity)
        .field("shadowSoftness", &MeshRenderer::shadowSoftness)
        .field("uvScale", &MeshRenderer::uvScale)
        .op("setMesh", &MeshRenderer::setMesh)
        .op("setTexture", &MeshRenderer::setTexture);
}

} // namespace dl
