#include "platform/bullet/FilteredDispatcher.h"

#include "platform/bullet/BulletWorld.h"

namespace dl {

bool FilteredDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    // Bodies linked by a joint skip each other unless the joint asks otherwise.
    return body0->checkCollideWith(body1) && world_.objectsMayTouch(body0, body1) && world_.objectLayersCollide(body0, body1);
}

} // namespace dl
