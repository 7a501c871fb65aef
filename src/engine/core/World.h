#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/UserSettings.h"

namespace dl {

class AudioBackend;
class AudioLibrary;
class Engine;
class Input;
class Preferences;
class PhysicsWorld;
class SharedState;
class SceneManager;
class Services;
class UiSystem;

struct EngineConfig {
    std::string assetsDir;      // root holding scenes/, prefabs/, models/, ...
    std::uint64_t seed = 1;
    bool headless = true;
    int screenWidth = 1280;
    int screenHeight = 720;
};

// The object world of one running game: its objects, clock and scheduler,
// and where its subsystems are. The Engine above owns those subsystems and
// runs the frame; engine code below it sees them through here, so that no
// subsystem needs the class that owns them all.
class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The Engine this world belongs to, for handing on to game code.
    Engine& engine() const { return *engine_; }
    const EngineConfig& config() const { return config_; }

    // Services. Those not provided are null; callers treat null as "do nothing".
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return *input_; }
    Random& random() { return random_; }
    SharedState& shared() { return *shared_; }
    SceneManager& scenes() { return *scenes_; }
    Preferences& prefs() { return *prefs_; }
    AudioBackend* audio() const { return audio_; }
    // The game's sounds from config().assetsDir + "/sounds", loaded on first
    // use: recipes only for a silent device, samples on worker threads else.
    virtual const AudioLibrary* audioClips() = 0;
    // Components that have not started yet (dormant ones included).
    std::size_t waitingToStart() const { return notStarted_; }
    PhysicsWorld* physics() const { return physics_; }
    Services& services() { return *services_; }
    UiSystem& ui() { return *ui_; }
    // Volumes and comfort choices of the player, for engine components.
    UserSettings& userSettings() { return userSettings_; }
    const UserSettings& userSettings() const { return userSettings_; }
    const Clock& clock() const { return *clock_; }
    // A windowed run swaps the fixed clock for the wall clock before its first frame.
    void setClock(std::unique_ptr<Clock> clock) {
        if (clock) clock_ = std::move(clock);
    }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }

    // Objects.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Copies an object and its children with their components and fields;
    // references inside the copied hierarchy point into the copy.
    GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Destruction happens at the end of the frame (or after `delay` game seconds).
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(Component* component);

    // Look-ups. find() takes a name or a path ("bikeParent/tallguy") and sees
    // active objects only; findWithTag() returns the first active object.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // Any object by root-relative path, inactive ones included.
    GameObject* findPath(std::string_view path) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->destroying_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        for (Component* c : pendingComponents_)
            if (c && !c->destroying_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    Component* findComponentByTypeName(std::string_view typeName) const;
    std::size_t objectCount() const { return objects_.size(); }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Scene building: objects made detached belong to the caller until
    // commit() hands them to the world and wakes their components.
    std::unique_ptr<GameObject> createDetached(std::string name);
    void commit(std::vector<std::unique_ptr<GameObject>>& objects, std::vector<GameObject*>& rootsOut);
    // Destroys every object not kept across loads, at once (scene change).
    void destroyAllExceptKept();

    // Used by Component and GameObject.
    void onComponentAdded(Component* c);
    // Enabled again before it ever started: its start is due once more.
    void onEnabledBeforeStart(Component* c) {
        if (c->inEngineList_) dueToStart(c);
    }
    void onHookUnused(Component* c);
    void onActiveChanged(GameObject* object, bool nowActive);
    void reindexName(GameObject* o, const std::string& oldName);
    void reindexTag(GameObject* o, const std::string& oldTag);
    void reparented(GameObject* o, GameObject* oldParent);
    // Grows whenever an object is activated, deactivated, reparented or
    // destroyed, or a component is added, enabled, disabled or destroyed, so
    // that caches of the hierarchy (the UI layout) know when to rebuild.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void touchStructure() { ++structureVersion_; }

    // Scheduler.
    void addInvoke(Component* owner, std::string_view name, float delay, float repeat,
                   std::function<void()> fn, const OpInfo* op);
    void cancelInvokes(const Component* owner, std::string_view name, bool all);
    bool hasInvoke(const Component* owner, std::string_view name, bool any) const;
    void addRoutine(Component* owner, Routine routine, std::string_view name);
    void stopRoutines(const Component* owner, std::string_view name, bool all);
    void stopRoutinesOfSubtree(GameObject* root);
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t invokeCount() const { return invokes_.size(); }

protected:
    World(Engine& engine, EngineConfig config, std::unique_ptr<Clock> clock);
    virtual ~World();

    // Frees every object and pending call without running game hooks; the
    // owner calls it before its subsystems go.
    void tearDown();

    // Steps of the frame, which the owner runs in order.
    void runStarts();
    void mergePending();
    void runInvokes();
    void runRoutines();
    void processDestroyQueue();
    void runDelayedDestroys();
    // Calls `hook` on every started, enabled component of an active object
    // that has not said it leaves that hook alone (`use`: Component::kHook*),
    // in the order of the component list, walking that hook's index only.
    template <class Hook>
    void forEachLive(std::uint8_t use, Hook hook) {
        const std::vector<std::uint32_t>& list = hookLists_[hookSlot(use)];
        for (std::size_t k = 0, n = list.size(); k < n; ++k) {
            const std::size_t i = list[k];
            if (!(hookUse_[i] & use)) continue;
            Component* c = components_[i];
            if (c && c->started_ && c->enabled_ && !c->destroying_ && c->gameObject_->activeInHierarchy_) hook(c);
        }
    }
    static constexpr int hookSlot(std::uint8_t use) { return use == 1 ? 0 : use == 2 ? 1 : use == 4 ? 2 : 3; }
    void rebuildHookLists();

    EngineConfig config_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    UserSettings userSettings_;
    Random random_;
    bool inFrame_ = false;

    // Set by the owner; they live as long as the world.
    Input* input_ = nullptr;
    SharedState* shared_ = nullptr;
    SceneManager* scenes_ = nullptr;
    Preferences* prefs_ = nullptr;
    AudioBackend* audio_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    Services* services_ = nullptr;
    UiSystem* ui_ = nullptr;

private:
    // Looked up by string_view without building a string each time.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
    struct Invocation {
        Component* owner;
        std::shared_ptr<LifeCell> life;
        std::string name;
        double due;
        float repeat;
        std::function<void()> fn;
        const OpInfo* op;
        std::uint64_t seq;
        bool cancelled;
    };
    struct RoutineEntry {
        Component* owner;
        std::shared_ptr<LifeCell> life;
        std::string name;
        Routine::Handle handle;
        Routine::Wait wait;
        double until;
        bool stopped;
    };

    void resumeRoutine(RoutineEntry& r);
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void wake(GameObject* o);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out);
    void adoptObject(std::unique_ptr<GameObject> o);
    void removeFromIndex(NameIndex& index, const std::string& key, GameObject* o);

    Engine* engine_;
    int screenW_;
    int screenH_;
    bool quit_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<Component*> components_;
    // Beside components_: the per-frame hooks each one still wants called,
    // so a frame skips the many components that only react to events.
    std::vector<std::uint8_t> hookUse_;
    // Per hook, the positions in components_ of those that still want it
    // (ascending, so calls keep the list's order); rebuilt between passes
    // once a component drops a hook or the list is compacted.
    std::vector<std::uint32_t> hookLists_[4];
    bool hookListsStale_ = false;
    std::vector<Component*> pendingComponents_;
    // Components that may have become startable since the last pass: added,
    // enabled, or on an object just activated. Dormant ones leave it and come
    // back when they wake, so a scene full of inactive objects costs no scan;
    // a pass starts them in the order they were added (startSeq_).
    std::vector<Component*> startQueue_;
    std::size_t notStarted_ = 0;
    std::uint64_t nextStartSeq_ = 0;
    void dueToStart(Component* c) {
        if (!c->started_ && !c->destroying_) startQueue_.push_back(c);
    }
    void enlist(Component* c) {
        c->inEngineList_ = true;
        c->startSeq_ = nextStartSeq_++;
        ++notStarted_;
        pendingComponents_.push_back(c);
        startQueue_.push_back(c);
    }
    std::uint64_t structureVersion_ = 0;
    std::vector<Component*> scratchStarts_;
    bool componentsHaveHoles_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<Invocation> invokes_;
    std::vector<std::size_t> dueScratch_;
    std::uint64_t invokeSeq_ = 0;
    std::vector<RoutineEntry> routines_;
};

} // namespace dl
