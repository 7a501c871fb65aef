#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace dl {

class AudioBackend;
class AudioLibrary;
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

// One running game: its objects, clock, scheduler and services. Several may
// live side by side in one process (tests do this); nothing here is global.
class Engine {
public:
    Engine(EngineConfig config, std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }

    // Services. Those not provided are null; callers treat null as "do nothing".
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SharedState& shared() { return *shared_; }
    SceneManager& scenes() { return *scenes_; }
    Preferences& prefs() { return *prefs_; }
    void setPreferences(std::shared_ptr<Preferences> p);
    AudioBackend* audio() const { return audio_.get(); }
    // The sound library follows the device: a silent one needs no samples.
    void setAudio(std::shared_ptr<AudioBackend> a) {
        audio_ = std::move(a);
        audioClips_.reset();
    }
    // The game's sounds, rendered from config().assetsDir + "/sounds" on first use.
    // Components that have not started yet (dormant ones included).
    std::size_t waitingToStart() const { return startQueue_.size(); }
    AudioLibrary* audioClips();
    PhysicsWorld* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsWorld> p);
    Services& services() { return *services_; }
    UiSystem& ui() { return *ui_; }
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

    // Runs one frame: fixed steps, update, timed calls and routines,
    // late update, rendering and GUI, then deferred destruction.
    void frame();

    // Hooks the platform fills: input at the start of a frame, drawing at its end.
    // afterFrame belongs to the game factory (it keeps the audio device's time).
    std::function<void(Engine&)> beforeFrame;
    std::function<void(Engine&)> renderFrame;
    std::function<void(Engine&)> afterFrame;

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
    void onHookUnused(Component* c);
    void onActiveChanged(GameObject* object, bool nowActive);
    void reindexName(GameObject* o, const std::string& oldName);
    void reindexTag(GameObject* o, const std::string& oldTag);
    void reparented(GameObject* o, GameObject* oldParent);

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

    void runFixedStep();
    void runStarts();
    void mergePending();
    void runInvokes();
    void runRoutines();
    void resumeRoutine(RoutineEntry& r);
    void processDestroyQueue();
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void wake(GameObject* o);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out);
    void adoptObject(std::unique_ptr<GameObject> o);
    void removeFromIndex(NameIndex& index, const std::string& key, GameObject* o);

    EngineConfig config_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    Input input_;
    Random random_;
    std::unique_ptr<SharedState> shared_;
    std::unique_ptr<SceneManager> scenes_;
    std::shared_ptr<Preferences> prefs_;
    // Before audio_, so it is freed after: voices point into its clips.
    std::shared_ptr<AudioLibrary> audioClips_;
    std::shared_ptr<AudioBackend> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<UiSystem> ui_;
    int screenW_;
    int screenH_;
    bool quit_ = false;
    double accumulator_ = 0.0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<Component*> components_;
    // Beside components_: the per-frame hooks each one still wants called,
    // so a frame skips the many components that only react to events.
    std::vector<std::uint8_t> hookUse_;
    std::vector<Component*> pendingComponents_;
    // Components that have not started, in the order they will. A pass over
    // it only runs once something may have become startable (a component
    // added, an object activated): a queue of dormant components costs nothing
    // on a frame where nothing changed, and starts keep their order.
    std::vector<Component*> startQueue_;
    bool startsDue_ = false;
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
    bool inFrame_ = false;
};

} // namespace dl
