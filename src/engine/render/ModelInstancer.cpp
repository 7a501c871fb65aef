/*
 * Turns a model's part tree into a matching tree of game objects, where baking would merge it into
 * one mesh. addPart creates an object, sets it up and then recurses, so a parent exists before its
 * children.
 */
#include "engine/render/ModelInstancer.h"

#include "engine/core/World.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace dl {

namespace {
void addPart(World& world, const ModelPart& part, GameObject* parent) {
    GameObject* o = world.createObject(part.name, parent);
    Transform& t = o->transform();
    t.setLocalPosition(part.position);
    t.setLocalEulerAngles(part.rotation);
    t.setLocalScale(part.scale);
    // A grouping node gets no renderer, only a transform for its children to follow.
    if (!part.primitive.empty()) {
        auto* mr = o->addComponent<MeshRenderer>();
        mr->setMesh(part.primitive);
        mr->setTexture(part.texture);
        mr->color = part.color;
        mr->unlit = part.unlit;
    }
    for (const ModelPart& c : part.children)
        addPart(world, c, o);
}
} // namespace

// The root takes only its name from the model, so placing it is left to the caller.
GameObject* instantiateModel(World& world, const ModelDef& model, GameObject* parent) {
    GameObject* root = world.createObject(model.name, parent);
    for (const ModelPart& p : model.parts)
        addPart(world, p, root);
    return root;
}

GameObject* instantiateModel(World& world, const MeshLibrary& meshes, std::string_view model,
                             GameObject* parent) {
    const ModelDef* def = meshes.model(model);
    return def ? instantiateModel(world, *def, parent) : nullptr;
}

} // namespace dl
