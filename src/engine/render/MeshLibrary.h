#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace dl {

// One node of a model file: a primitive placed relative to its parent.
struct ModelPart {
    std::string name;
    std::string primitive; // empty for a pure grouping node
    Vec3 position{0.0f};
    Vec3 rotation{0.0f}; // Euler degrees, applied Z, then X, then Y
    Vec3 scale{1.0f};
    Color color{1.0f};
    std::string texture; // TextureLibrary name; empty for none
    bool unlit = false;
    std::vector<ModelPart> children;

    Mat4 localMatrix() const;
};

struct ModelDef {
    std::string name;
    std::string source; // file it came from
    std::vector<ModelPart> parts;
};

// Hands out integer ids for meshes: the procedural primitives, baked models
// and anything added by code. Ids stay valid for the library's lifetime.
class TextureLibrary;

class MeshLibrary {
  public:
    MeshLibrary();

    // Lets baked models take the average colour of their parts' textures, so
    // a textured body keeps its paint once merged. Models baked before are
    // baked again.
    void setTextures(const TextureLibrary* textures);

    // Id of a primitive or already-baked mesh of that name; -1 when unknown.
    int find(std::string_view name) const;
    // Like find(), but bakes a model of that name on first use.
    int meshId(std::string_view name);
    // Adds a mesh, or replaces the one with the same name (same id, new revision).
    int add(std::string name, MeshData mesh);
    const MeshData* mesh(int id) const;
    const std::string& meshName(int id) const;
    // Bumped whenever the mesh behind an id is replaced, so uploads can follow.
    std::uint32_t revision(int id) const;
    int size() const { return int(meshes_.size()); }

    // Models. A bad file stops with a message naming the file and the part path;
    // nothing from that file is kept.
    bool loadModels(const std::string& directory, std::string* error = nullptr);
    bool loadModelFile(const std::string& path, std::string* error = nullptr);
    bool parseModel(std::string_view jsonText, const std::string& source, std::string* error = nullptr);
    const ModelDef* model(std::string_view name) const;
    std::vector<std::string> modelNames() const;

    // Merges a model into one mesh with the part colours as vertex colours (a
    // part's texture becomes its average colour when textures are known);
    // returns its mesh id, -1 for an unknown model.
    int bakeModel(std::string_view name);

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Entry {
        std::string name;
        MeshData mesh;
        std::uint32_t revision = 1;
    };
    std::vector<std::unique_ptr<Entry>> meshes_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> byName_;
    std::unordered_map<std::string, ModelDef, Hash, std::equal_to<>> models_;

    void bakePart(const ModelPart& part, const Mat4& parent, MeshData& out);
    Color averageColor(const std::string& texture);

    const TextureLibrary* textures_ = nullptr;
    std::unordered_map<std::string, Color, Hash, std::equal_to<>> averages_;
    std::vector<std::string> baked_;
};

} // namespace dl
