/*
 * Queues scene switches, carries them out at the end of a frame, and puts prefab copies into the
 * world. loadScene only fills the single pending_ slot; endOfFrame empties it, through
 * loadSceneNow or, for a request with an async handle, over two calls. Each path builds detached
 * objects first and touches the world only when the build reports no error. A switch then clears
 * the world, updates active_ and settings_, runs onLoaded and commits the new objects, in that
 * order. Failed loads leave their text in lastError_.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/core/JsonText.h"

namespace dl {

// The one queued request. With async null, endOfFrame loads it in one go; otherwise built keeps
// the finished objects between the two frame ends, and a null built means that step is still to
// come.
struct SceneManager::Pending {
    std::string name;
    std::shared_ptr<SceneLoad> async;
    int framesWaited = 0;
    std::unique_ptr<SceneLoader::Result> built;
};

SceneManager::SceneManager(World& world) : world_(world), settings_(std::make_unique<nlohmann::json>()) {}
SceneManager::~SceneManager() = default;

const std::vector<std::string>& SceneManager::buildOrder() const {
    if (!buildOrderRead_) {
        // Set before the read, so the file is tried once: a missing or malformed one leaves the
        // order empty from then on.
        buildOrderRead_ = true;
        std::ifstream in(world_.config().assetsDir + "/scenes/build.json");
        if (in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string why;
            auto j = parseJsonText(text, why);
            if (j.is_discarded()) log().error("{}/scenes/build.json: {}", world_.config().assetsDir, why);
            if (j.is_array())
                for (auto& e : j)
                    if (e.is_string()) buildOrder_.push_back(e.get<std::string>());
        }
    }
    return buildOrder_;
}

std::string SceneManager::sceneNameAt(int index) const {
    const auto& order = buildOrder();
    return (index >= 0 && index < int(order.size())) ? order[std::size_t(index)] : std::string();
}

int SceneManager::activeSceneIndex() const {
    const auto& order = buildOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == active_) return int(i);
    return -1;
}

std::string SceneManager::scenePath(const std::string& name) const {
    return world_.config().assetsDir + "/scenes/" + name + ".json";
}

bool SceneManager::loadScene(const std::string& name) {
    if (!SceneLoader::validAssetName(name)) {
        lastError_ = SceneLoader::invalidAssetName("scene", name);
        log().error("{}", lastError_);
        return false;
    }
    if (!std::filesystem::exists(scenePath(name))) {
        lastError_ = "no scene named \"" + name + "\"";
        log().error("{}", lastError_);
        return false;
    }
    // True means accepted, not loaded: a file that fails to build is reported later, from
    // endOfFrame. A second request before then replaces this one.
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    std::string name = sceneNameAt(buildIndex);
    if (name.empty()) {
        lastError_ = "no scene at build index " + std::to_string(buildIndex);
        log().error("{}", lastError_);
        return false;
    }
    return loadScene(name);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    if (!loadScene(name)) {
        // A refused request still yields a handle, already done, so callers can poll it without a
        // null check.
        op->error = lastError_;
        op->isDone = true;
        return op;
    }
    pending_->async = op;
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    std::string name = sceneNameAt(buildIndex);
    if (name.empty()) {
        auto op = std::make_shared<SceneLoad>();
        op->error = "no scene at build index " + std::to_string(buildIndex);
        op->isDone = true;
        lastError_ = op->error;
        return op;
    }
    return loadSceneAsync(name);
}

std::string SceneManager::loadSceneNow(const std::string& name) {
    if (!SceneLoader::validAssetName(name)) {
        lastError_ = SceneLoader::invalidAssetName("scene", name);
        log().error("{}", lastError_);
        return lastError_;
    }
    if (!std::filesystem::exists(scenePath(name))) {
        lastError_ = "no scene named \"" + name + "\" (" + scenePath(name) + ")";
        log().error("{}", lastError_);
        return lastError_;
    }
    SceneLoader loader(world_, world_.config().assetsDir);
    auto result = loader.buildSceneFile(scenePath(name));
    if (!result.error.empty()) {
        lastError_ = result.error;
        log().error("scene load failed: {}", result.error);
        return result.error;
    }
    // The old scene goes only here; the error returns above leave it, active_ and settings_ as
    // they were.
    world_.destroyAllExceptKept();
    active_ = name;
    *settings_ = result.settings.is_null() ? nlohmann::json::object() : result.settings;
    ++loads_;
    // Callbacks already see the new name and settings, while the new objects stay detached until
    // commit.
    for (auto& cb : onLoaded) cb(name, *settings_);
    std::vector<GameObject*> roots;
    world_.commit(result.objects, roots);
    return {};
}

void SceneManager::endOfFrame() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (p.async) {
        // A background load shows its progress over a few frames: reading and
        // building first, then the switch.
        if (!p.built) {
            p.async->progress = 0.1f;
            SceneLoader loader(world_, world_.config().assetsDir);
            // The whole build runs within this call; the switch waits for the next endOfFrame,
            // leaving one frame with progress at 0.9.
            p.built = std::make_unique<SceneLoader::Result>(loader.buildSceneFile(scenePath(p.name)));
            if (!p.built->error.empty()) {
                lastError_ = p.built->error;
                log().error("scene load failed: {}", lastError_);
                p.async->error = lastError_;
                p.async->isDone = true;
                p.async->progress = 1.0f;
                pending_.reset();
                return;
            }
            p.async->progress = 0.9f;
            return;
        }
        auto async = p.async;
        auto built = std::move(p.built);
        std::string name = p.name;
        // Emptied before the callbacks run, so a loadScene made from onLoaded stays queued for the
        // next frame end. It also destroys what p refers to, hence the copies above.
        pending_.reset();
        world_.destroyAllExceptKept();
        active_ = name;
        *settings_ = built->settings.is_null() ? nlohmann::json::object() : built->settings;
        ++loads_;
        for (auto& cb : onLoaded) cb(name, *settings_);
        std::vector<GameObject*> roots;
        world_.commit(built->objects, roots);
        async->progress = 1.0f;
        async->isDone = true;
        return;
    }
    std::string name = p.name;
    pending_.reset();
    loadSceneNow(name);
}

GameObject* SceneManager::instantiatePrefab(const std::string& name, GameObject* parent) {
    SceneLoader loader(world_, world_.config().assetsDir);
    auto result = loader.buildPrefab(name);
    if (!result.error.empty()) {
        lastError_ = result.error;
        log().error("prefab failed: {}", result.error);
        return nullptr;
    }
    GameObject* top = result.roots.empty() ? nullptr : result.roots.front();
    // Linked while still detached, so the object enters the world already under its parent;
    // reparented follows once commit has run.
    if (top && parent) top->transform().setParent(&parent->transform(), false);
    std::vector<GameObject*> roots;
    world_.commit(result.objects, roots);
    if (top && parent) world_.reparented(top, nullptr);
    return top;
}

GameObject* SceneManager::instantiatePrefab(const std::string& name, const Vec3& position, const Quat& rotation) {
    GameObject* o = instantiatePrefab(name, nullptr);
    // Applied after the commit, so anything commit itself runs still sees the transform as built
    // from the prefab.
    if (o) o->transform().setPositionAndRotation(position, rotation);
    return o;
}

} // namespace dl
