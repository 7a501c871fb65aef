/*
 * Reads JSON models into trees of parts, flattens a tree into one mesh on demand, and gives meshes
 * integer ids by name. parseModel checks a whole file and only then stores its ModelDef; loading a
 * new model makes no mesh yet. meshId turns a name into an id, going through bakeModel, bakePart
 * and add when find has nothing. A model file read again or another texture library bakes the
 * model anew under the same id and raises its revision.
 */
#include "engine/core/JsonText.h"
#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/render/AssetJson.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

namespace {

// Fills one part and, by recursion, its children, stopping at the first problem. On failure out
// may be half filled, so callers drop it. A key left out keeps the ModelPart default, such as
// scale 1.
bool readPart(const nlohmann::json& j, const std::string& parentPath, ModelPart& out, std::string& error) {
    std::string err;
    // The path is built before the checks, so even an unknown key is reported with the part's own
    // name: a wheel under body in model bike gives "bike/body/wheel".
    std::string here = parentPath;
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        here += "/" + j["name"].get<std::string>();
    auto fail = [&](const std::string& what) {
        error = "part \"" + here + "\": " + what;
        return false;
    };
    if (!assetjson::onlyKeys(j,
                             {"name", "primitive", "position", "rotation", "scale", "color", "colour",
                              "texture", "unlit", "children"},
                             err))
        return fail(err);
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
        return fail("every part needs a non-empty \"name\"");
    out.name = j["name"].get<std::string>();
    if (j.contains("primitive")) {
        if (!j["primitive"].is_string()) return fail("\"primitive\" must be a string");
        out.primitive = j["primitive"].get<std::string>();
        // The name is tested by building the mesh; probe is then thrown away, and baking takes its
        // geometry from the library instead.
        MeshData probe;
        if (!MeshData::primitive(out.primitive, probe))
            return fail("unknown primitive \"" + out.primitive + "\"");
    }
    if (j.contains("position") && !assetjson::readVec3(j["position"], out.position, err))
        return fail("position: " + err);
    if (j.contains("rotation") && !assetjson::readVec3(j["rotation"], out.rotation, err))
        return fail("rotation: " + err);
    // A single number scales evenly: 2 becomes (2, 2, 2).
    if (j.contains("scale")) {
        if (j["scale"].is_number())
            out.scale = Vec3(j["scale"].get<float>());
        else if (!assetjson::readVec3(j["scale"], out.scale, err))
            return fail("scale: " + err);
    }
    // Both spellings are accepted; when both are present, "colour" is read last.
    for (const char* key : {"color", "colour"})
        if (j.contains(key) && !assetjson::readColor(j[key], out.color, err))
            return fail(std::string(key) + ": " + err);
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) return fail("\"texture\" must be a string");
        out.texture = j["texture"].get<std::string>();
    }
    if (j.contains("unlit")) {
        if (!j["unlit"].is_boolean()) return fail("\"unlit\" must be true or false");
        out.unlit = j["unlit"].get<bool>();
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return fail("\"children\" must be a list");
        for (const auto& c : j["children"]) {
            ModelPart child;
            // The deeper call has already put the full path in error, so wrapping it with fail
            // here would add a second part prefix.
            if (!readPart(c, here, child, error)) return false;
            // Names must differ only among siblings, which is enough for a path to name one part;
            // the same name may return in another branch.
            for (const ModelPart& sib : out.children)
                if (sib.name == child.name) {
                    error = "part \"" + here + "/" + child.name + "\": two children share this name";
                    return false;
                }
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

} // namespace

Mat4 ModelPart::localMatrix() const {
    return composeTRS(position, eulerToQuat(rotation), scale);
}

MeshLibrary::MeshLibrary() {
    for (std::string_view n : MeshData::primitiveNames()) {
        MeshData m;
        MeshData::primitive(n, m);
        add(std::string(n), std::move(m));
    }
    // An alias, not a copy: both names give the same id, and meshName reports it as box. at()
    // throws if box is missing from primitiveNames, so that name has to stay there.
    byName_.emplace("cube", byName_.at("box"));
}

int MeshLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

int MeshLibrary::meshId(std::string_view name) {
    int id = find(name);
    if (id >= 0) return id;
    return bakeModel(name);
}

// Takes over the mesh and computes its bounds here, so callers such as bakeModel need not.
int MeshLibrary::add(std::string name, MeshData mesh) {
    mesh.computeBounds();
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        // Replaced in place: pointers from mesh() still point at this entry but now see the new
        // geometry. The first add of a name has revision 1, the second 2.
        Entry& e = *meshes_[std::size_t(it->second)];
        e.mesh = std::move(mesh);
        ++e.revision;
        return it->second;
    }
    // Entries are held by pointer, so growing meshes_ moves none of them and earlier results of
    // mesh() stay valid. The id is the index in meshes_, so entries must not be removed or
    // reordered.
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->mesh = std::move(mesh);
    meshes_.push_back(std::move(e));
    int id = int(meshes_.size() - 1);
    byName_.emplace(std::move(name), id);
    return id;
}

const MeshData* MeshLibrary::mesh(int id) const {
    return id >= 0 && id < int(meshes_.size()) ? &meshes_[std::size_t(id)]->mesh : nullptr;
}

const std::string& MeshLibrary::meshName(int id) const {
    static const std::string none;
    return id >= 0 && id < int(meshes_.size()) ? meshes_[std::size_t(id)]->name : none;
}

// An id out of range gives 0, below the 1 a new mesh starts at.
std::uint32_t MeshLibrary::revision(int id) const {
    return id >= 0 && id < int(meshes_.size()) ? meshes_[std::size_t(id)]->revision : 0;
}

// Models stored from earlier files stay when a later file fails, as nothing here takes them back.
bool MeshLibrary::loadModels(const std::string& directory, std::string* error) {
    return assetjson::loadFolder(directory, [&](const std::string& f) { return loadModelFile(f, error); }, error);
}

bool MeshLibrary::loadModelFile(const std::string& path, std::string* error) {
    std::string text;
    if (!assetjson::readFile(path, text)) {
        if (error) *error = path + ": cannot read the file";
        return false;
    }
    return parseModel(text, path, error);
}

bool MeshLibrary::parseModel(std::string_view jsonText, const std::string& source, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = source + ": " + what;
        return false;
    };
    std::string why;
    nlohmann::json j = parseJsonText(jsonText, why);
    if (j.is_discarded()) return fail("not valid JSON: " + why);
    std::string err;
    if (!assetjson::onlyKeys(j, {"name", "parts"}, err)) return fail(err);
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
        return fail("a model needs a non-empty \"name\"");
    ModelDef def;
    def.name = j["name"].get<std::string>();
    def.source = source;
    MeshData probe;
    // add goes by name, so baking a model called box would replace the primitive for all its
    // users. "cube" is tested apart, being an alias added by the constructor.
    if (MeshData::primitive(def.name, probe) || def.name == "cube")
        return fail("model \"" + def.name + "\" has the name of a primitive");
    if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty())
        return fail("model \"" + def.name + "\" needs a non-empty \"parts\" list");
    for (const auto& p : j["parts"]) {
        ModelPart part;
        if (!readPart(p, def.name, part, err)) return fail(err);
        for (const ModelPart& sib : def.parts)
            if (sib.name == part.name)
                return fail("part \"" + def.name + "/" + part.name + "\": two parts share this name");
        def.parts.push_back(std::move(part));
    }
    // The same source may define its model again, which is how a reload replaces it. If a.json
    // defined bike, a bike from b.json fails and the first one stays.
    auto existing = models_.find(def.name);
    if (existing != models_.end() && existing->second.source != source)
        return fail("model \"" + def.name + "\" is already defined in " + existing->second.source);
    // Copied first, because def is moved into the map but the name is still needed for the bake
    // check.
    std::string name = def.name;
    models_.insert_or_assign(name, std::move(def));
    // A model that was baked before is baked again from the new parts.
    if (find(name) >= 0) bakeModel(name);
    return true;
}

const ModelDef* MeshLibrary::model(std::string_view name) const {
    auto it = models_.find(name);
    return it == models_.end() ? nullptr : &it->second;
}

std::vector<std::string> MeshLibrary::modelNames() const {
    std::vector<std::string> out;
    for (const auto& kv : models_)
        out.push_back(kv.first);
    // The map has no fixed order, so sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The pointer is kept without ownership, so the texture library must outlive its use here. Passing
// the same pointer again does nothing, and averages already taken stay.
void MeshLibrary::setTextures(const TextureLibrary* textures) {
    if (textures == textures_) return;
    textures_ = textures;
    // These came from the previous library; left in place, the new bakes would reuse them.
    averages_.clear();
    // bakeModel can append to baked_, so the loop runs over a copy.
    std::vector<std::string> again = baked_;
    for (const std::string& name : again)
        bakeModel(name);
}

// White is the neutral factor: a part without a texture, or with one that can't be found, keeps
// its plain colour. A name not found is remembered as white too, until another library is set.
Color MeshLibrary::averageColor(const std::string& texture) {
    if (!textures_ || texture.empty()) return Color(1.0f);
    auto it = averages_.find(texture);
    if (it != averages_.end()) return it->second;
    // From the library, which keeps it after a window frees the pixels.
    Color avg(1.0f);
    if (const TextureData* t = textures_->texture(textures_->find(texture))) avg = t->average;
    averages_.emplace(texture, avg);
    return avg;
}

// Walks the tree depth first, handing down the combined matrix: a child at x 1 under an unrotated
// parent at x 2 with scale 3 lands at x 5. Colour is not inherited; a part is tinted by its own
// colour and texture only.
void MeshLibrary::bakePart(const ModelPart& part, const Mat4& parent, MeshData& out) {
    Mat4 m = parent * part.localMatrix();
    // A grouping node adds no geometry, but its matrix still moves its children.
    if (!part.primitive.empty()) {
        int id = find(part.primitive);
        if (const MeshData* src = mesh(id)) out.append(*src, m, part.color * averageColor(part.texture));
    }
    for (const ModelPart& c : part.children)
        bakePart(c, m, out);
}

// A model made only of grouping nodes still gets an id, with an empty mesh behind it.
int MeshLibrary::bakeModel(std::string_view name) {
    const ModelDef* def = model(name);
    if (!def) return -1;
    MeshData merged;
    for (const ModelPart& p : def->parts)
        bakePart(p, Mat4(1.0f), merged);
    // Listed once however often it is baked, so setTextures bakes it once.
    if (std::find(baked_.begin(), baked_.end(), def->name) == baked_.end()) baked_.push_back(def->name);
    return add(def->name, std::move(merged));
}

} // namespace dl
