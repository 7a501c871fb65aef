#pragma once
// The race scene with its two rivals, and short ways to reach their parts.
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "opponents/knockOutControl.h"
#include "opponents/newLevelCrashed.h"
#include "opponents/newLevelHarley.h"
#include "opponents/newPlayerDetection.h"
#include "race/RaceFixture.h"

namespace dl::test {

struct Rival {
    GameObject* root = nullptr;
    newLevelHarley* pursuit = nullptr;
    newLevelCrashed* hits = nullptr;
    knockOutControl* kick = nullptr;
    newPlayerDetection* sides = nullptr;

    Vec3 position() const { return root->transform().position(); }
    void place(float x, float z) const { root->transform().setPosition(Vec3(x, position().y, z)); }
    float torque() const { return pursuit->wheel_r->motorTorque; }
    // Takes the rider out of its controller's hands, so a test places it itself.
    void hold() const {
        pursuit->setEnabled(false);
        sides->setEnabled(false);
        if (auto* rb = root->getComponent<Rigidbody>()) rb->setKinematic(true);
    }
};

inline Rival rival(Race& race, const char* name) {
    Rival r;
    r.root = race.find(name);
    if (!r.root) return r;
    r.pursuit = r.root->getComponent<newLevelHarley>();
    r.hits = r.root->getComponent<newLevelCrashed>();
    r.sides = r.root->getComponent<newPlayerDetection>();
    if (GameObject* model = r.root->findChild("opponentFatguy")) r.kick = model->getComponent<knockOutControl>();
    return r;
}

inline Rival leftRival(Race& race) { return rival(race, "opponentFatguy1"); }

// Stops both rivals kicking, for tests of everything else they do.
inline void noKicks(Race& race) {
    for (const char* name : {"opponentFatguy1", "opponentFatguy2"})
        if (knockOutControl* k = rival(race, name).kick) k->setEnabled(false);
}
inline Rival rightRival(Race& race) { return rival(race, "opponentFatguy2"); }

} // namespace dl::test
