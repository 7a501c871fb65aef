/*
 * Builds a list of z slots at start, gives two of them to the first two ramps and deals the others
 * out at random. Zpos and totalPosition shrink as ramps are placed, so start() sets the count and
 * SetzPosition() fills the list before placeHurdles() runs.
 */
#include "race/rampManagment.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {
constexpr int kLongGaps = 16; // slots 0..15 are 300 apart, the rest 250
constexpr float kLongGap = 300.0f;
constexpr float kShortGap = 250.0f;
constexpr int kFixedSlotA = 12;
constexpr int kFixedSlotB = 16;
} // namespace

void rampManagment::start() {
    if (auto* p = hurdlesParent.get()) p->setActive(true);
    totalPosition = kRandomSlots;
    SetzPosition();
}

void rampManagment::SetzPosition() {
    Zpos.clear();
    for (int k = 0; k < kSlots; ++k) {
        // From zPosition 0, slot 12 lies at 3900, slot 15 at 4800, slot 16 at 5050 and the last,
        // slot 24, at 7050.
        zPosition += k < kLongGaps ? kLongGap : kShortGap;
        Zpos.push_back(zPosition);
    }
    placeHurdles();
}

void rampManagment::placeHurdles() {
    auto place = [](const Ref<GameObject>& ramp, float z) {
        if (auto* g = ramp.get()) {
            Vec3 p = g->transform().position();
            // A placed ramp keeps its x but is put at height 0.
            g->transform().setPosition(Vec3(p.x, 0.0f, z));
        }
    };
    if (Zpos.size() > std::size_t(kFixedSlotB)) {
        if (hurdles.size() > 0) place(hurdles[0], Zpos[kFixedSlotA]);
        if (hurdles.size() > 1) place(hurdles[1], Zpos[kFixedSlotB]);
        // The higher index goes first; erasing 12 first would shift slot 16 down to 15. This
        // leaves 23 slots, matching kRandomSlots.
        Zpos.erase(Zpos.begin() + kFixedSlotB);
        Zpos.erase(Zpos.begin() + kFixedSlotA);
    }
    for (std::size_t i = 2; i < hurdles.size(); ++i) {
        // More ramps than slots: the rest stay where the scene put them.
        if (totalPosition <= 0 || Zpos.empty()) break;
        int bound = std::min<int>(totalPosition, int(Zpos.size()));
        int index = engine().random().range(0, bound);
        place(hurdles[i], Zpos[std::size_t(index)]);
        // Erasing the slot keeps later ramps off it. A null entry uses one up as well.
        Zpos.erase(Zpos.begin() + index);
        --totalPosition;
    }
}

DL_COMPONENT(rampManagment) {
    b.field("Zpos", &rampManagment::Zpos)
        .field("hurdles", &rampManagment::hurdles)
        .field("hurdlesParent", &rampManagment::hurdlesParent)
        .field("zPosition", &rampManagment::zPosition)
        .field("totalPosition", &rampManagment::totalPosition)
        .op("SetzPosition", &rampManagment::SetzPosition)
        .op("placeHurdles", &rampManagment::placeHurdles);
}

} // namespace dl
