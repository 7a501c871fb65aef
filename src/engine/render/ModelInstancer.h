#pragma once
#include <string_view>

namespace dl {

class World;
class GameObject;
class MeshLibrary;
struct ModelDef;

// Builds a model as objects: one child object per part, named as the part,
// with its pose and a MeshRenderer for its primitive, colour and texture, so
// game code can find "bike_body" and change its texture. Returns the root
// (named like the model), or null for an unknown model.
GameObject* instantiateModel(World& world, const ModelDef& model, GameObject* parent = nullptr);
GameObject* instantiateModel(World& world, const MeshLibrary& meshes, std::string_view model,
                             GameObject* parent = nullptr);

} // namespace dl
