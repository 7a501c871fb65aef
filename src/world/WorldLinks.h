#pragma once
// What the world's components read about the player: the bike, the shown
// rider and its controller, the rider's crash, death, level-clear and
// time-over, found once and then read every frame without a look-up; and a
// class-level flag of another subsystem read by its owner's name.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;
class RiderController;
class SharedGroup;
struct FieldInfo;

class WorldRider {
public:
    // Finds the bike, the shown rider and its controller.
    void resolve(Engine& engine);
    GameObject* bike() const { return bike_.get(); }
    GameObject* model() const { return model_.get(); }
    RiderController* controller() const;
    // The rider's own crash flag; death, level-clear and time-over of its class.
    bool crashed() const;
    bool dead() const;
    bool levelClear() const;
    bool timeover() const;
    float z() const;
    // 1 heavy-bike rider, 0 cruiser rider (the rider model's name holds "Fat").
    int bikeNo() const { return bikeNo_; }

private:
    Engine* engine_ = nullptr;
    Ref<GameObject> bike_, model_;
    Ref<Component> controller_;
    int bikeNo_ = 1;
};

// A bool of a class-level group another subsystem owns ("RocketDestroy.hit"),
// reached by name; reads false and ignores writes while no such group exists.
class SharedFlag {
public:
    SharedFlag(std::string_view owner, std::string_view field) : owner_(owner), field_(field) {}
    bool get(Engine& engine);
    void set(Engine& engine, bool value);

private:
    void resolve(Engine& engine);
    std::string_view owner_, field_;
    Engine* resolvedFor_ = nullptr;
    SharedGroup* group_ = nullptr;
    const FieldInfo* info_ = nullptr;
};

namespace world {
inline bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
// Plays a sound clip on the object's audio source, once, unless sound is off.
void playOn(GameObject* o, std::string_view clip);
void show(const Ref<GameObject>& o, bool shown);
int level(Engine& engine);
// Gives the object a free body and throws it down the road (velocity and force `push` along z).
void throwAlongRoad(GameObject* o, float push);
} // namespace world

} // namespace dl
