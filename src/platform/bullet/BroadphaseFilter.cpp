/*
 * Answers Bullet's pair filter by handing both collision objects to
 * BulletWorld::objectsMayTouch(), which decides from the bodies they belong to.
 */
#include "platform/bullet/BroadphaseFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/bullet/BulletWorld.h"

namespace dl {

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return world_.objectsMayTouch(a, b);
}

} // namespace dl
