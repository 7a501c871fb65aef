#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

// A model that flies apart: its parts come loose as boxes with rigid bodies,
// then have their drag raised and dropped one after another so the pieces
// tumble, slow and settle.
class ExplosionOnContact : public Component {
public:
    std::vector<Ref<GameObject>> ObjectsParts;
    float DragChangeDelay = 0.5f;
    std::string MetallicMat = "metal"; // physics material name
    float gMass = 1.0f, gAngularDrag = 0.05f, gDrag = 0.0f, gMaxAngularVelocity = 7.0f;
    float PostExplosionDrag = 2.0f, PostExplosionAngularDrag = 2.0f;

    void start() override;
    void onCollisionEnter(const Collision& c) override;
    void Explode(const Vec3& position);
    void explodeHere();

private:
    Routine Tweakvelocity();
};

} // namespace dl
