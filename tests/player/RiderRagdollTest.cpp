// The thrown rider's articulated body and the sliding bike, for both riders:
// thrown at race speed they tumble, hold together and come to rest; the
// revival puts the rider back on a whole bike.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "player/BikeRig.h"
#include "player/riderRagdoll.h"

namespace dl::test {
namespace {

// Where each joint's anchor sits in its connected body, taken as it is made.
struct AnchorWatch {
    const Joint* joint;
    Vec3 inOther;
};

// Each anchor is carried to world space twice, once through the joint's own body and once through
// the body it is linked to. The two points coincide while the joint holds, so their distance is
// how far it has come apart. The largest distance is returned, and an empty list gives 0.
float worstGap(const std::vector<AnchorWatch>& w) {
    float worst = 0.0f;
    for (const AnchorWatch& a : w) {
        Vec3 own = a.joint->ownRigidbody()->transform().transformPoint(a.joint->anchor);
        Vec3 other = a.joint->connectedRigidbody()->transform().transformPoint(a.inOther);
        worst = std::max(worst, glm::length(own - other));
    }
    return worst;
}

// A missing part, a part with no mesh below it, a disabled mesh and an inactive parent all count
// as not shown. A misspelt part name would therefore pass the "bike left" check, but the same name
// must give true after the revival.
bool bikeShown(GameObject* rider, const char* part) {
    GameObject* o = rider->findChild(part);
    auto* mr = o ? o->getComponentInChildren<MeshRenderer>() : nullptr;
    return mr && mr->enabled() && o->activeInHierarchy();
}

class RiderRagdoll : public ::testing::TestWithParam<int> {};

TEST_P(RiderRagdoll, TumblesHoldsTogetherComesToRestAndRevivalPutsTheRiderBack) {
    const bool cruiser = GetParam() == 2;
    const char* bodyPart = cruiser ? "bike_body" : "bike_crb";
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.handOver();
    rig.gameSeconds(2.0);
    RiderController& r = rig.rider();
    // Speed and position are read before the crash because the distances further down are measured
    // from this spot.
    const float crashSpeed = glm::length(rig.bike()->getComponent<Rigidbody>()->velocity());
    ASSERT_GT(crashSpeed, 5.0f) << "riding when it crashes";
    const Vec3 crashAt = rig.bike()->transform().position();

    r.carCrash();
    ASSERT_TRUE(r.ragdoll);
    auto* body = r.ragdoll->getComponent<riderRagdoll>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(bikeShown(r.gameObject(), bodyPart)) << "the bike left with the wreck";
    rig.frames(2);
    EXPECT_TRUE(body->thrown());

    std::vector<Joint*> joints;
    // The joints are looked for on the ragdoll's children, at most one per child. The count is
    // asserted so that the gap check is known to cover the whole body.
    for (GameObject* part : r.ragdoll->children())
        if (auto* j = part->getComponent<Joint>()) joints.push_back(j);
    ASSERT_EQ(joints.size(), 10u);
    std::vector<AnchorWatch> watch;
    for (Joint* j : joints) {
        EXPECT_TRUE(j->isLinked()) << j->gameObject()->name();
        // The anchor goes to world space and then into the linked body's own frame. The gap is
        // zero at this moment, so what worstGap reports later is drift from here on.
        Vec3 at = j->ownRigidbody()->transform().transformPoint(j->anchor);
        watch.push_back({j, j->connectedRigidbody()->transform().inverseTransformPoint(at)});
    }

    // Heavy deaths start in slow motion; the body has its revival delay and more to settle.
    float worst = 0.0f, widest = 0.0f, highest = 0.0f;
    double waited = 0.0;
    // The loop ends at rest or after about 8 seconds of game time, whichever comes first. The
    // peaks are kept across samples 0.05 s apart, since a joint that opens in mid-tumble and
    // closes again would not show in the final pose.
    while (!body->resting() && waited < 8.0) {
        rig.gameSeconds(0.05);
        waited += 0.05;
        worst = std::max(worst, worstGap(watch));
        widest = std::max(widest, body->spread());
        highest = std::max(highest, body->pelvis->transform().position().y);
    }
    EXPECT_TRUE(body->resting()) << "still moving after " << waited << " s";
    EXPECT_LT(worst, 0.2f) << "a joint came apart";
    EXPECT_LT(widest, 1.2f) << "a limb flew off";
    EXPECT_GT(highest, crashAt.y + 1.0f) << "thrown up, not pushed along";
    const Vec3 restAt = body->pelvis->transform().position();
    EXPECT_GT(restAt.z - crashAt.z, 4.0f) << "thrown forward";
    EXPECT_LT(restAt.y, 0.6f) << "lies on the road";

    auto* wreck = body->wreck->getComponent<Rigidbody>();
    // The wreck gets three more seconds after the rider has settled, because it is a body of its
    // own and may still be sliding.
    rig.gameSeconds(3.0);
    EXPECT_LT(glm::length(wreck->velocity()), 0.3f) << "the bike stops";
    const float slid = body->wreck->transform().position().z - crashAt.z;
    EXPECT_GT(slid, 3.0f) << "the bike slides on";
    EXPECT_LT(glm::length(body->wreck->transform().position() - restAt), 25.0f) << "and stays near the rider";

    // The bike's side of the revival is called before the rider's.
    rig.motion().revivalStart();
    r.RevivalStart();
    rig.gameSeconds(2.0);
    EXPECT_FALSE(r.ragdoll->activeSelf());
    EXPECT_TRUE(r.gameObject()->findChild("biker-v3")->activeSelf());
    EXPECT_TRUE(bikeShown(r.gameObject(), bodyPart));
    EXPECT_TRUE(bikeShown(r.gameObject(), cruiser ? "WheelFL" : "frontWheel"));
    EXPECT_FALSE(rig.flags().isdead);
}

// The value is the rig's bikeCount: 1 gives the heavy rider, 2 the cruiser.
INSTANTIATE_TEST_SUITE_P(BothRiders, RiderRagdoll, ::testing::Values(1, 2));

} // namespace
} // namespace dl::test
