#pragma once
// A computer rider held where a test puts it: no pursuit and no physics of its
// own, so what lands on it depends on the blow alone.
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace dl::test {

inline void holdRival(GameObject& rival, const Vec3& at) {
    if (auto* body = rival.getComponent<Rigidbody>()) body->setKinematic(true);
    for (const char* type : {"newLevelHarley", "physicsControl"})
        if (Component* c = rival.getComponentByName(type)) c->setEnabled(false);
    rival.transform().setPosition(at);
}

} // namespace dl::test
