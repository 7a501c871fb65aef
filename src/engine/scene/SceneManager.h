#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace dl {

class World;
class GameObject;

// A scene load in the background; `progress` runs from 0 to 1.
struct SceneLoad {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    std::string error;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Scenes are assets/scenes/NAME.json; the build order is assets/scenes/build.json.
    // A load asked for during a frame happens at the end of that frame.
    // Returns false (and logs) when the name or index is unknown.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);

    // Loads now, whatever the frame is doing; the error text, or "" on success.
    // The old scene is removed only once the new one has been checked.
    std::string loadSceneNow(const std::string& name);

    const std::string& activeSceneName() const { return active_; }
    int activeSceneIndex() const;
    int sceneCount() const { return int(buildOrder().size()); }
    std::string sceneNameAt(int index) const;
    const std::vector<std::string>& buildOrder() const;

    // A copy of assets/prefabs/NAME.json, live in the world; null (and logged) on error.
    GameObject* instantiatePrefab(const std::string& name, GameObject* parent = nullptr);
    GameObject* instantiatePrefab(const std::string& name, const Vec3& position, const Quat& rotation);

    // Called after every completed load, before the new objects wake up, so a
    // backend can apply the scene's "settings" block (physics layers, fog...).
    std::vector<std::function<void(const std::string& sceneName, const nlohmann::json& settings)>> onLoaded;
    const nlohmann::json& settings() const { return *settings_; }
    const std::string& lastError() const { return lastError_; }
    std::uint64_t loadCount() const { return loads_; }

    // Runs by the engine at the end of each frame.
    void endOfFrame();

    std::string scenePath(const std::string& name) const;

private:
    struct Pending;
    World& world_;
    std::string active_;
    std::string lastError_;
    std::unique_ptr<Pending> pending_;
    std::unique_ptr<nlohmann::json> settings_;
    std::uint64_t loads_ = 0;
    mutable std::vector<std::string> buildOrder_;
    mutable bool buildOrderRead_ = false;
};

} // namespace dl
