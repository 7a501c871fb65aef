/*
 * Turns scene and prefab JSON into detached game objects, handed back in a Result together with
 * their roots. Building takes two passes: buildObject() walks the description, creating objects,
 * components and plain fields, and puts aside fields that refer to other objects;
 * resolveDeferred() sets those once the whole tree exists. A Context carries the state of one
 * build through both passes. The first error ends the build, and the caller then gets a Result
 * with the error and no objects. prefetch() can read and parse the files on another thread
 * beforehand, and buildSceneFile() picks up that work when the path matches.
 */
#include "engine/scene/SceneLoader.h"

#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/AtomicFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace dl {

namespace {

// Paths in scene files: "root/child" from a scene root, "./child" from the
// object holding the field, "../sibling" from its parent.
class LoadResolver : public RefResolver {
public:
    LoadResolver(const std::vector<GameObject*>& roots, World& world) : roots_(roots), world_(world) {}
    GameObject* resolveObject(const std::string& path, GameObject* from, std::string& error) const override {
        GameObject* found = nullptr;
        if (path == "." ) {
            found = from;
        } else if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0) {
            // Each "../" climbs one parent and what is left is looked up below it. From a/b/c,
            // "../../door/handle" climbs to a and then searches it for "door/handle". Climbing
            // past a root makes cur null, which ends the loop and leaves the reference unresolved.
            GameObject* cur = from;
            std::string_view rest(path);
            while (cur && !rest.empty()) {
                if (rest.rfind("./", 0) == 0) {
                    rest.remove_prefix(2);
                } else if (rest.rfind("../", 0) == 0) {
                    cur = cur->parent();
                    rest.remove_prefix(3);
                } else if (rest == "..") {
                    cur = cur->parent();
                    rest = {};
                } else {
                    break;
                }
            }
            // Nothing left after the climbing means that the object reached is itself the answer.
            found = (cur && !rest.empty()) ? cur->findChild(rest) : cur;
        } else {
            std::string_view p(path);
            auto slash = p.find('/');
            std::string_view head = p.substr(0, slash);
            // Roots may share a name, so a root without the wanted child does not end the search.
            // With two roots "car", "car/wheel" finds the second if the first has no wheel.
            for (GameObject* r : roots_) {
                if (r->name() != head) continue;
                found = slash == std::string_view::npos ? r : r->findChild(p.substr(slash + 1));
                if (found) break;
            }
            // The new scene's own roots come first; objects already in the world are a fallback.
            if (!found) found = world_.findPath(path);
        }
        if (!found) error = "reference '" + path + "' does not resolve";
        return found;
    }

private:
    // A reference to the caller's list, which must outlive the resolver; resolveDeferred() uses
    // both within one call.
    const std::vector<GameObject*>& roots_;
    World& world_;
};

// The reader's error text is dropped; callers see ok and word their own message.
std::string readFile(const std::string& path, bool& ok) {
    std::string text, error;
    ok = readWholeFile(path, text, error);
    return text;
}

// buildObject() refuses an entry with a key outside this set, so a new key has to be added here as
// well as handled there. "comment" is accepted and not read.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "keep", "prefab", "overrides", "comment"};

} // namespace

// The state of one build. Deferred fields hold plain pointers into the scene document, the prefab
// documents and keepAlive, so all three must stay alive and unchanged until resolveDeferred() is
// done.
struct SceneLoader::Context {
    std::string file;
    Result result;
    std::vector<DeferredField> deferred;
    std::vector<std::string> prefabStack;
    // Prefab documents, read once per load however many instances a scene has;
    // deferred fields point into them.
    PrefabDocs prefabs;
    std::vector<std::unique_ptr<Json>> keepAlive; // override values of deferred fields
    // Keeps the first error and returns false, so a failing step can return its result directly.
    // File "a.json", place "car:Engine.power" and "unknown field" give "a.json: car:Engine.power:
    // unknown field".
    bool fail(const std::string& where, const std::string& what) {
        if (result.error.empty()) result.error = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }
};

// Names are pasted into "<assets>/prefabs/<name>.json", so a name has to stay a single path part:
// slashes are refused, and the ban on a leading dot also rules out "..". The length limit of 200
// counts bytes, not characters.
bool SceneLoader::validAssetName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    // Read as unsigned char, so the bytes of a multi-byte character (0x80 and up) do not turn
    // negative and count as control characters; utf8Valid() judges them afterwards.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return utf8Valid(name);
}

std::string SceneLoader::invalidAssetName(const char* what, std::string_view name) {
    // The refused name may hold control characters or broken UTF-8, so it is escaped before it
    // goes into the message.
    return "\"" + escapeForLog(name) + "\" is not a " + what +
           " name (a file name without folder or .json, for example \"desert\")";
}

SceneLoader::SceneLoader(World& world, std::string assetsDir) : world_(world), assetsDir_(std::move(assetsDir)) {}

namespace {

// Two failures are kept apart: read is false when the file could not be read, while a discarded
// doc with read true means bad JSON, explained in why.
struct Parsed {
    bool read = false;
    Json doc;
    std::string why; // the parse error
    std::map<std::string, std::shared_ptr<const Json>> prefabs; // the ones that parsed, by file
};

struct Prefetch {
    std::string path;
    std::future<Parsed> parsed;
};

// One slot shared by all loaders of the process and used without a lock, so prefetch() and
// buildSceneFile() must not run at the same time on different threads.
Prefetch& pendingPrefetch() {
    static Prefetch p;
    return p;
}

// The prefab names an object list uses, instances inside instances too.
void prefabNames(const Json& objects, std::set<std::string>& out) {
    // Wrong shapes are passed over without an error; buildObject() reports them when the build
    // gets there.
    if (!objects.is_array()) return;
    for (const Json& o : objects) {
        if (!o.is_object()) continue;
        if (auto it = o.find("prefab"); it != o.end() && it->is_string()) out.insert(it->get<std::string>());
        if (auto it = o.find("children"); it != o.end()) prefabNames(*it, out);
    }
}

// With an assets folder, the prefab files the scene names too.
Parsed readAndParse(const std::string& path, const std::string& assetsDir) {
    // May run on the prefetch thread, so it works on files and its own result and does not touch
    // the World.
    Parsed p;
    std::string text = readFile(path, p.read);
    if (!p.read) return p;
    p.doc = parseJsonText(text, p.why);
    // Without an assets folder the job ends with the scene document, and buildObject() loads each
    // prefab when it first needs it.
    if (assetsDir.empty() || p.doc.is_discarded() || !p.doc.is_object()) return p;
    std::set<std::string> names, done;
    if (auto it = p.doc.find("objects"); it != p.doc.end()) prefabNames(*it, names);
    // A work list: names holds what is still to read, done what was taken up. If a names b and b
    // names a, the second a is already in done and the loop ends; the error about the cycle comes
    // from buildObject().
    while (!names.empty()) {
        const std::string name = *names.begin();
        names.erase(names.begin());
        if (!done.insert(name).second || !SceneLoader::validAssetName(name)) continue;
        // buildObject() looks prefabs up by this exact string. If the two spellings differed, the
        // prefetched document would go unused and the file would be read again.
        const std::string file = assetsDir + "/prefabs/" + name + ".json";
        bool ok = false;
        std::string prefabText = readFile(file, ok), why;
        // A file that cannot be read is left out here, so the build tries it again and reports it
        // if it still fails.
        if (!ok) continue;
        auto doc = std::make_shared<const Json>(parseJsonText(prefabText, why));
        if (doc->is_discarded()) continue; // the build reads it again and reports why
        if (doc->is_object())
            if (auto it = doc->find("children"); it != doc->end()) prefabNames(*it, names);
        p.prefabs.emplace(file, std::move(doc));
    }
    return p;
}

} // namespace

void SceneLoader::prefetch(const std::string& path, const std::string& assetsDir) {
    Prefetch& p = pendingPrefetch();
    p.path = path;
    // std::async copies both strings, so the caller's may go away at once. Assigning over the
    // future of an unfinished earlier prefetch waits for that one to end.
    p.parsed = std::async(std::launch::async, readAndParse, path, assetsDir);
}

SceneLoader::Result SceneLoader::buildSceneFile(const std::string& path) {
    Parsed parsed;
    Prefetch& pending = pendingPrefetch();
    // get() leaves the future invalid, so a prefetch serves one build and the next load of the
    // same path reads the files afresh. A prefetch for another path stays pending.
    if (pending.parsed.valid() && pending.path == path) {
        // Waits if the worker is still reading, and rethrows an exception thrown there.
        parsed = pending.parsed.get();
        pending.path.clear();
    } else {
        parsed = readAndParse(path, {}); // prefabs are read as the build meets them
    }
    if (!parsed.read) {
        Result r;
        r.error = path + ": cannot read the file";
        return r;
    }
    if (parsed.doc.is_discarded()) {
        Result r;
        r.error = path + ": not valid JSON: " + parsed.why;
        return r;
    }
    // parsed has to live through this call, because deferred fields point into its document.
    return buildScene(parsed.doc, path, std::move(parsed.prefabs));
}

SceneLoader::Result SceneLoader::buildScene(const Json& doc, const std::string& fileLabel) {
    return buildScene(doc, fileLabel, {});
}

SceneLoader::Result SceneLoader::buildScene(const Json& doc, const std::string& fileLabel, PrefabDocs prefabs) {
    Context ctx;
    ctx.file = fileLabel;
    ctx.prefabs = std::move(prefabs);
    // Returns a fresh Result with just the error, so no half-built object reaches the caller.
    auto failAll = [&]() {
        Result r;
        r.error = ctx.result.error;
        return r; // every detached object of ctx dies here, no hook has run
    };
    if (!doc.is_object()) {
        ctx.fail("", "a scene is a JSON object");
        return failAll();
    }
    // Unknown keys are errors, so a misspelled key is reported instead of being silently ignored.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "settings" && it.key() != "comment") {
            ctx.fail("", "unknown key '" + it.key() + "'");
            return failAll();
        }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.fail("", "'objects' must be a list");
        return failAll();
    }
    for (const auto& o : doc["objects"])
        if (!buildObject(ctx, o, nullptr, "", 0)) return failAll();
    // Has to follow the loop over all objects: a field of the first object may name the last one.
    if (!resolveDeferred(ctx)) return failAll();
    // Copied as it stands; its content is not checked here.
    if (doc.contains("settings")) ctx.result.settings = doc["settings"];
    return std::move(ctx.result);
}

SceneLoader::Result SceneLoader::buildPrefab(const std::string& prefabName) {
    if (!validAssetName(prefabName)) {
        Result r;
        r.error = invalidAssetName("prefab", prefabName);
        return r;
    }
    Context ctx;
    ctx.file = assetsDir_ + "/prefabs/" + prefabName + ".json";
    // Wraps the name in the smallest possible instance, so a prefab built alone takes the same
    // path as one placed in a scene. Its root is named after the prefab unless the file has a
    // "name".
    Json desc = {{"prefab", prefabName}};
    if (!buildObject(ctx, desc, nullptr, "", 0) || !resolveDeferred(ctx)) {
        Result r;
        r.error = ctx.result.error;
        return r;
    }
    return std::move(ctx.result);
}

// Builds one object and, through recursion, everything below it. Order matters: header values,
// then components and children, then overrides, which need the finished subtree.
bool SceneLoader::buildObject(Context& ctx, const Json& desc, GameObject* parent, std::string_view pathSoFar,
                              int depth) {
    // Roots have depth 0, so 65 levels fit and the next one is refused before the recursion goes
    // on.
    if (depth > 64) return ctx.fail(std::string(pathSoFar), "hierarchy too deep");
    if (!desc.is_object()) return ctx.fail(std::string(pathSoFar), "an object entry must be a JSON object");
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            std::string n = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "?";
            return ctx.fail(pathSoFar.empty() ? n : std::string(pathSoFar) + "/" + n, "unknown key '" + it.key() + "'");
        }

    // For a plain object base is desc itself; for an instance it becomes the prefab's document,
    // with desc holding what the instance changes or adds.
    const Json* base = &desc;
    std::string prefabName;
    if (desc.contains("prefab")) {
        if (!desc["prefab"].is_string()) return ctx.fail(std::string(pathSoFar), "'prefab' must be a name");
        prefabName = desc["prefab"].get<std::string>();
        if (!validAssetName(prefabName))
            return ctx.fail(std::string(pathSoFar), invalidAssetName("prefab", prefabName));
        // The stack holds the prefabs being built around this object. If car contains wheel and
        // wheel contains car, the inner car meets [car, wheel] and fails, while two wheels side by
        // side are fine because the first was popped.
        for (auto& p : ctx.prefabStack)
            if (p == prefabName) return ctx.fail(std::string(pathSoFar), "prefab '" + prefabName + "' contains itself");
        std::string file = assetsDir_ + "/prefabs/" + prefabName + ".json";
        // Empty the first time a prefab is met, unless the prefetch has already filled it.
        auto& cached = ctx.prefabs[file];
        if (!cached) {
            bool ok = false;
            std::string text = readFile(file, ok);
            if (!ok) return ctx.fail(std::string(pathSoFar), "prefab '" + prefabName + "' not found (" + file + ")");
            std::string why;
            cached = std::make_shared<const Json>(parseJsonText(text, why));
            if (cached->is_discarded())
                return ctx.fail(std::string(pathSoFar), "prefab file " + file + " is not valid JSON: " + why);
        }
        const Json& prefabDoc = *cached;
        if (prefabDoc.is_discarded() || !prefabDoc.is_object())
            return ctx.fail(std::string(pathSoFar), "prefab file " + file + " is not a JSON object");
        // Applies to the top level of the file; children of a prefab may be instances of other
        // prefabs.
        if (prefabDoc.contains("prefab"))
            return ctx.fail(std::string(pathSoFar), "prefab file " + file + " may not itself be an instance");
        base = &prefabDoc;
    } else if (desc.contains("overrides")) {
        return ctx.fail(std::string(pathSoFar), "'overrides' belong to prefab instances");
    }

    // The instance's value replaces the prefab's as a whole. Components and children do not go
    // through here, as those of both sides are built.
    auto pick = [&](const char* key) -> const Json* {
        if (desc.contains(key)) return &desc[key];
        if (base->contains(key)) return &(*base)[key];
        return nullptr;
    };
    const Json* nameJ = pick("name");
    std::string name = prefabName;
    if (nameJ) {
        if (!nameJ->is_string()) return ctx.fail(std::string(pathSoFar), "'name' must be a string");
        name = nameJ->get<std::string>();
    } else if (prefabName.empty()) {
        return ctx.fail(std::string(pathSoFar), "object without a name");
    }
    std::string objPath = pathSoFar.empty() ? name : std::string(pathSoFar) + "/" + name;

    auto owned = world_.createDetached(name);
    GameObject* o = owned.get();
    // Stored at once, so a failure further down still frees the object along with ctx. The raw
    // pointer o stays good when the list grows, since only the owning pointers move.
    ctx.result.objects.push_back(std::move(owned));
    if (parent) {
        o->transform().setParent(&parent->transform(), false);
    } else {
        ctx.result.roots.push_back(o);
    }

    if (const Json* j = pick("tag")) {
        if (!j->is_string()) return ctx.fail(objPath, "'tag' must be a string");
        o->setTag(j->get<std::string>());
    }
    if (const Json* j = pick("layer")) {
        int layer = -1;
        std::string why;
        // A value such as 3.0 is refused too, because the JSON library parses it as a
        // floating-point number.
        if (!j->is_number_integer() || !jsonToInt(*j, layer, why) || layer < 0 || layer > 31)
            return ctx.fail(objPath, "'layer' must be an integer from 0 to 31");
        o->setLayer(layer);
    }
    if (const Json* j = pick("active")) {
        if (!j->is_boolean()) return ctx.fail(objPath, "'active' must be true or false");
        o->setActive(j->get<bool>());
    }
    if (const Json* j = pick("keep")) {
        if (!j->is_boolean()) return ctx.fail(objPath, "'keep' must be true or false");
        // A prefab file with "keep": true fails as a child unless that instance says "keep":
        // false, which pick() finds first.
        if (j->get<bool>()) {
            if (parent) return ctx.fail(objPath, "only root objects can be kept across loads");
            o->setKeepAcrossLoads(true);
        }
    }
    Vec3 v;
    std::string err;
    if (const Json* j = pick("position")) {
        if (!(err = reflect_detail::fromJson<Vec3>(*j, v, nullptr, nullptr)).empty())
            return ctx.fail(objPath, "position: " + err);
        o->transform().setLocalPosition(v);
    }
    if (const Json* j = pick("rotation")) {
        if (!(err = reflect_detail::fromJson<Vec3>(*j, v, nullptr, nullptr)).empty())
            return ctx.fail(objPath, "rotation: " + err);
        o->transform().setLocalEulerAngles(v);
    }
    if (const Json* j = pick("scale")) {
        if (!(err = reflect_detail::fromJson<Vec3>(*j, v, nullptr, nullptr)).empty())
            return ctx.fail(objPath, "scale: " + err);
        o->transform().setLocalScale(v);
    }

    // Pushed before the children are built so that they can detect a cycle, and popped once they
    // are done. A failure skips the pop, but it also ends the whole build.
    if (!prefabName.empty()) ctx.prefabStack.push_back(prefabName);
    // A prefab's own components and children, then the instance's additions.
    auto build = [&](const Json& src) -> bool {
        if (src.contains("components")) {
            if (!src["components"].is_array()) return ctx.fail(objPath, "'components' must be a list");
            for (const auto& c : src["components"])
                if (!applyComponent(ctx, o, c, objPath)) return false;
        }
        if (src.contains("children")) {
            if (!src["children"].is_array()) return ctx.fail(objPath, "'children' must be a list");
            for (const auto& c : src["children"])
                if (!buildObject(ctx, c, o, objPath, depth + 1)) return false;
        }
        return true;
    };
    // For a plain object base and desc are the same, and without this test its components and
    // children would be built twice.
    if (base != &desc && !build(*base)) return false;
    if (!build(desc)) return false;
    if (!prefabName.empty()) ctx.prefabStack.pop_back();

    // An inner instance has applied its own overrides by now, so where an outer prefab or the
    // scene overrides the same value, the outer one wins.
    if (desc.contains("overrides")) {
        const Json& ov = desc["overrides"];
        if (!ov.is_object()) return ctx.fail(objPath, "'overrides' must be an object of address: value");
        for (auto it = ov.begin(); it != ov.end(); ++it)
            if (!applyOverride(ctx, o, it.key(), it.value(), objPath)) return false;
    }
    return true;
}

bool SceneLoader::applyComponent(Context& ctx, GameObject* o, const Json& cdesc, const std::string& objPath) {
    if (!cdesc.is_object() || !cdesc.contains("type") || !cdesc["type"].is_string())
        return ctx.fail(objPath, "a component entry needs a \"type\"");
    for (auto it = cdesc.begin(); it != cdesc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
            return ctx.fail(objPath, "unknown key '" + it.key() + "' in component");
    std::string type = cdesc["type"].get<std::string>();
    const TypeInfo* t = TypeRegistry::instance().find(type);
    // The registry holds types that are not components as well, so being found is not enough.
    if (!t || !t->isComponent || !t->createComponent) return ctx.fail(objPath, "unknown component type '" + type + "'");
    Component* c = o->addComponentByName(type);
    if (!c) return ctx.fail(objPath, "component type '" + type + "' cannot be created");
    if (cdesc.contains("enabled")) {
        if (!cdesc["enabled"].is_boolean()) return ctx.fail(objPath + ":" + type, "'enabled' must be true or false");
        c->setEnabled(cdesc["enabled"].get<bool>());
    }
    if (!cdesc.contains("fields")) return true;
    const Json& fields = cdesc["fields"];
    if (!fields.is_object()) return ctx.fail(objPath + ":" + type, "'fields' must be an object");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = t->field(it.key());
        std::string where = objPath + ":" + type + "." + it.key();
        if (!f) return ctx.fail(where, "unknown field");
        // The object named may not be built yet, so the field waits for resolveDeferred(). A
        // pointer to the JSON value is kept, not a copy.
        if (f->holdsReferences()) {
            ctx.deferred.push_back({c, f, &it.value(), where});
            continue;
        }
        // No resolver is needed, as fields holding references have left the loop above.
        std::string err = f->set(static_cast<Component*>(c), it.value(), o, nullptr);
        if (!err.empty()) return ctx.fail(where, err);
    }
    return true;
}

bool SceneLoader::applyOverride(Context& ctx, GameObject* instance, const std::string& address, const Json& value,
                                const std::string& objPath) {
    // "child/path:Component.field", ":Component.field", "child/path.active" (or .position, .rotation, .scale, .tag, .layer, .name)
    std::string where = objPath + " override '" + address + "'";
    // A colon marks a component field and its absence a property of the object.
    // "body/wheel:Tire.grip" splits into "body/wheel" and "Tire.grip".
    auto colon = address.find(':');
    std::string pathPart;
    std::string rest;
    if (colon != std::string::npos) {
        pathPart = address.substr(0, colon);
        rest = address.substr(colon + 1);
    } else {
        // Split at the last dot, so child names may contain dots: "wheel.left.active" gives the
        // child "wheel.left" and ".active". The dot stays in rest, which the comparisons below
        // expect.
        auto dot = address.rfind('.');
        if (dot == std::string::npos) return ctx.fail(where, "an override names a field (path:Component.field or path.active)");
        pathPart = address.substr(0, dot);
        rest = address.substr(dot);
    }
    // An empty path, as in ":Engine.power" or ".active", means the instance itself.
    GameObject* target = pathPart.empty() ? instance : instance->findChild(pathPart);
    if (!target) return ctx.fail(where, "no child '" + pathPart + "' in the prefab");
    std::string err;
    if (colon == std::string::npos) {
        Vec3 v;
        if (rest == ".active") {
            if (!value.is_boolean()) return ctx.fail(where, "expected true or false");
            target->setActive(value.get<bool>());
        } else if (rest == ".position" || rest == ".rotation" || rest == ".scale") {
            if (!(err = reflect_detail::fromJson<Vec3>(value, v, nullptr, nullptr)).empty()) return ctx.fail(where, err);
            if (rest == ".position") target->transform().setLocalPosition(v);
            if (rest == ".rotation") target->transform().setLocalEulerAngles(v);
            if (rest == ".scale") target->transform().setLocalScale(v);
        } else if (rest == ".tag" || rest == ".name") {
            // Renaming a root also changes the name that resolveObject() later compares references
            // with.
            if (!value.is_string()) return ctx.fail(where, "expected a string");
            if (rest == ".tag") target->setTag(value.get<std::string>());
            else target->setName(value.get<std::string>());
        } else if (rest == ".layer") {
            int layer = -1;
            if (!value.is_number_integer() || !jsonToInt(value, layer, err) || layer < 0 || layer > 31)
                return ctx.fail(where, "expected an integer from 0 to 31");
            target->setLayer(layer);
        } else {
            return ctx.fail(where, "unknown object property '" + rest.substr(1) + "'");
        }
        return true;
    }
    auto dot = rest.find('.');
    if (dot == std::string::npos) return ctx.fail(where, "expected Component.field after ':'");
    std::string type = rest.substr(0, dot);
    std::string field = rest.substr(dot + 1);
    Component* c = target->getComponentByName(type);
    if (!c) return ctx.fail(where, "no " + type + " component there");
    // Tested before the field lookup, so "enabled" here means the component's own switch even if
    // its type had a field of that name.
    if (field == "enabled") {
        if (!value.is_boolean()) return ctx.fail(where, "expected true or false");
        c->setEnabled(value.get<bool>());
        return true;
    }
    const FieldInfo* f = c->typeInfo()->field(field);
    if (!f) return ctx.fail(where, "unknown field");
    if (f->holdsReferences()) {
        // The deferred entry needs a value that lives until the second pass, so ctx owns a copy.
        // Being on the heap, it keeps its address when keepAlive grows.
        auto copy = std::make_unique<Json>(value);
        ctx.deferred.push_back({c, f, copy.get(), where});
        ctx.keepAlive.push_back(std::move(copy));
        return true;
    }
    err = f->set(static_cast<Component*>(c), value, target, nullptr);
    return err.empty() ? true : ctx.fail(where, err);
}

// Entries run in the order they were put aside. A prefab's own value for a reference comes before
// the instance's override, so the override is set last and stays. Relative paths start from the
// object that holds the component.
bool SceneLoader::resolveDeferred(Context& ctx) {
    LoadResolver resolver(ctx.result.roots, world_);
    for (auto& d : ctx.deferred) {
        std::string err = d.field->set(static_cast<Component*>(d.component), *d.value, d.component->gameObject(), &resolver);
        if (!err.empty()) return ctx.fail(d.where, err);
    }
    return true;
}

} // namespace dl
