/*
 * Spreads a list of objects at random over a fixed table of z positions. SetzPosition refills the
 * pool Zpos from the table and then calls placeHurdles, which draws an entry for an object and
 * removes it from the pool. A second placeHurdles without a refill would draw only from what is
 * left.
 */
#include "world/chowkTrafficManagement.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

const float chowkTrafficManagement::kCrossroadZ[kCrossroads] = {
    -847.21f, -753.0f,  -656.95f, -561.51f, -466.42f, -370.65f, -275.9f, -179.6f,
    -85.46f,  10.25f,   105.13f,  200.91f,  295.45f,  390.81f,  486.07f, 581.47f};

void chowkTrafficManagement::SetzPosition() {
    Zpos.assign(kCrossroadZ, kCrossroadZ + kCrossroads);
    totalPosition = kCrossroads;
    placeHurdles();
}

void chowkTrafficManagement::placeHurdles() {
    for (auto& h : hurdles) {
        // With more than 16 objects the pool runs dry, and the rest keep their scene positions.
        if (Zpos.empty() || totalPosition <= 0) break;
        int index = engine().random().range(0, int(Zpos.size()));
        if (GameObject* g = h.get()) {
            Vec3 p = g->transform().position();
            g->transform().setPosition(Vec3(p.x, p.y, Zpos[std::size_t(index)]));
        }
        // A null entry in hurdles also uses up its drawn position.
        Zpos.erase(Zpos.begin() + index);
        --totalPosition;
    }
}

DL_COMPONENT(chowkTrafficManagement) {
    b.field("Zpos", &chowkTrafficManagement::Zpos)
        .field("hurdles", &chowkTrafficManagement::hurdles)
        .field("totalPosition", &chowkTrafficManagement::totalPosition)
        .op("SetzPosition", &chowkTrafficManagement::SetzPosition)
        .op("placeHurdles", &chowkTrafficManagement::placeHurdles);
}

} // namespace dl
