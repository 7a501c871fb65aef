#include "engine/render/ModelInstancer.h"

#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {
void addPart(Engine& engine, const ModelPart& part, GameObject* parent) {
    GameObject* o = engine.createObject(part.name, parent);
    Transform& t = o->transform();
    t.setLocalPosition(part.position);
    t.setLocalEulerAngles(part.rotation);
    t.setLocalScale(part.scale);
    if (!part.primitive.empty()) {
        auto* mr = o->addComponent<MeshRenderer>();
        mr->setMesh(part.primitive);
        mr->setTexture(part.texture);
        mr->color = part.color;
        mr->unlit = part.unlit;
    }
    for (const ModelPart& c : part.children)
        addPart(engine, c, o);
}
} // namespace

GameObject* instantiateModel(Engine& engine, const ModelDef& model, GameObject* parent) {
    GameObject* root = engine.createObject(model.name, parent);
    for (const ModelPart& p : model.parts)
        addPart(engine, p, root);
    return root;
}

GameObject* instantiateModel(Engine& engine, const MeshLibrary& meshes, std::string_view model,
                             GameObject* parent) {
    const ModelDef* def = meshes.model(model);
    return def ? instantiateModel(engine, *def, parent) : nullptr;
}

} // namespace dl
