#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace dl {

class World;
class GameObject;

// Builds scene and prefab files into detached objects, checking everything
// before anything joins the world. See docs/scene-format.md.
class SceneLoader {
public:
    SceneLoader(World& world, std::string assetsDir);

    struct Result {
        std::vector<std::unique_ptr<GameObject>> objects; // detached, all of them
        std::vector<GameObject*> roots;
        std::string error; // empty on success
        Json settings;     // the scene's "settings" block, if any
    };

    // Parses and builds a scene from its file, or from JSON text already read.
    Result buildSceneFile(const std::string& path);

    // Scene and prefab names are file names inside their asset folder: not
    // empty, no '/' or '\\', no leading '.', no control characters, valid UTF-8.
    // A name that fails is refused before any file is looked at, so the
    // answer never tells whether some other file exists.
    static bool validAssetName(std::string_view name);
    // The refusal, with the name escaped for a log line.
    static std::string invalidAssetName(const char* what, std::string_view name);
    Result buildScene(const Json& doc, const std::string& fileLabel);
    // One instance of assets/prefabs/NAME.json.
    Result buildPrefab(const std::string& prefabName);

    // Reads and parses a scene file and the prefab files it names on a thread
    // of its own, while the caller does something else (a window opens); the
    // next buildSceneFile of that path takes them instead of reading again.
    // One prefetch at a time; a newer one replaces an unused older one.
    static void prefetch(const std::string& path, const std::string& assetsDir);

private:
    struct DeferredField {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        std::string where; // object path and field for messages
    };
    struct Context;
    using PrefabDocs = std::map<std::string, std::shared_ptr<const Json>>; // by file
    Result buildScene(const Json& doc, const std::string& fileLabel, PrefabDocs prefabs);
    bool buildObject(Context& ctx, const Json& desc, GameObject* parent, std::string_view pathSoFar, int depth);
    bool applyComponent(Context& ctx, GameObject* o, const Json& cdesc, const std::string& objPath);
    bool applyOverride(Context& ctx, GameObject* instance, const std::string& address, const Json& value,
                       const std::string& objPath);
    bool resolveDeferred(Context& ctx);

    World& world_;
    std::string assetsDir_;
};

} // namespace dl
