/*
 * Prepares the scenery of a race in two phases. awake() reads the level number from the
 * preferences and picks one track and one hurdle set; start() destroys the leftovers, then either
 * moves just the pickup anchors to fixed distances or builds a grid of z slots. On the grid path
 * four anchors have set slots and the hurdles draw from the free ones at random. Zpos and
 * totalPosition are used up along the way, so placeHurdles() relies on SetzPosition() having just
 * filled the grid.
 */
#include "race/hurdleManagement.h"

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"
#include "race/LevelCatalogue.h"
#include "race/RaceLinks.h"

namespace dl {

namespace {

void switchOn(const Ref<GameObject>& o) {
    if (auto* g = o.get()) g->setActive(true);
}

// Keeps entry `keep` of the list active and takes it out of the list; every
// other entry is switched off at once and destroyed at the start step, since
// a destruction while the scene is still being woken would pull objects out
// from under the wake-up. Returns the kept object.
GameObject* keepOne(std::vector<Ref<GameObject>>& list, int keep) {
    GameObject* kept = nullptr;
    // An index outside the list keeps nothing: the result is null and the loop below switches
    // every entry off.
    if (keep >= 0 && std::size_t(keep) < list.size()) {
        kept = list[std::size_t(keep)].get();
        list.erase(list.begin() + keep);
        if (kept) kept->setActive(true);
    }
    for (auto& o : list)
        if (auto* g = o.get(); g && g != kept) g->setActive(false);
    return kept;
}

// The kept object has already left the list, so the comparison matters when a second entry refers
// to the same object; without it that entry would destroy what the race is using.
void destroyAll(Engine& engine, std::vector<Ref<GameObject>>& list, const Ref<GameObject>& kept) {
    for (auto& o : list)
        if (auto* g = o.get(); g && g != kept.get()) engine.destroy(g);
    list.clear();
}

Vec3 posOf(const Ref<GameObject>& o, const Vec3& fallback) {
    auto* g = o.get();
    return g ? g->transform().position() : fallback;
}

void moveTo(const Ref<GameObject>& o, const Vec3& p) {
    if (auto* g = o.get()) g->transform().setPosition(p);
}

} // namespace

void hurdleManagement::awake() {
    level = engine().prefs().getInt(key::levels);
    RaceLinks::callType(engine(), "GameAnalytics", "LevelStartEvent", level);
    switchOn(player);
    switchOn(opponent1);
    switchOn(opponent2);
    switchOn(coins1);
    switchOn(coins2);

    keptTrack_ = keepOne(tracks, LevelCatalogue::trackVariant(level));
    currentHurdle = keepOne(TotalHurdles, LevelCatalogue::hurdleSet(level));
}

void hurdleManagement::start() {
    destroyAll(engine(), tracks, keptTrack_);
    destroyAll(engine(), TotalHurdles, currentHurdle);
    if (LevelCatalogue::keepsScenePositions(level)) {
        placePickups();
        return;
    }
    // Spacing and count must both be set before SetzPosition(), which sizes the grid from them.
    distance = LevelCatalogue::slotSpacing(level);
    totalPosition = LevelCatalogue::slotCount(level);
    // Children are collected in the set's own order, which is also the order in which they draw
    // slots. Without a kept set the list stays empty and only the anchors are placed.
    levelHurdles.clear();
    if (auto* set = currentHurdle.get())
        for (GameObject* c : set->children()) levelHurdles.emplace_back(c);
    SetzPosition();
}

void hurdleManagement::SetzPosition() {
    Zpos.clear();
    // The four extra slots make up for those the anchors take. From zPosition 0 with spacing 100
    // and a count of 10, this gives 14 slots from 100 to 1400, and slots 2, 5, 8 and 11 lie at
    // 300, 600, 900 and 1200. zPosition keeps its final value, so another call would continue
    // beyond this grid.
    for (int i = 0; i < totalPosition + 4; ++i) {
        zPosition += distance;
        Zpos.push_back(zPosition);
    }
    grid_ = Zpos;
    placeHurdles();
}

void hurdleManagement::placeHurdles() {
    // Returns false when the grid is too short for slot i, and the anchor concerned then stays
    // where it is.
    auto slot = [&](int i, float& z) {
        if (i < 0 || std::size_t(i) >= Zpos.size()) return false;
        z = Zpos[std::size_t(i)];
        return true;
    };
    auto anchor = [&](std::size_t i) -> const Ref<GameObject>& {
        static const Ref<GameObject> none;
        return i < hurdles.size() ? hurdles[i] : none;
    };
    // All four positions are read before anything moves, so the moves below cannot affect each
    // other. A missing anchor counts as standing at the origin.
    const Vec3 a0 = posOf(anchor(0), Vec3(0.0f));
    const Vec3 a1 = posOf(anchor(1), Vec3(0.0f));
    const Vec3 a2 = posOf(anchor(2), Vec3(0.0f));
    const Vec3 a3 = posOf(anchor(3), Vec3(0.0f));
    float z = 0.0f;
    // Level 6 swaps the two ends: anchor 2 comes first, at slot 2, and anchor 0 goes to slot 8.
    // Anchor 2 also takes anchor 0's height here, while on other levels it borrows only the x.
    if (level == 6) {
        if (slot(2, z)) moveTo(anchor(2), Vec3(a0.x, a0.y, z));
        if (slot(5, z)) moveTo(anchor(1), Vec3(a1.x, a1.y, z));
        // Anchor 2 already carries anchor 0's height.
        if (slot(8, z)) moveTo(anchor(0), Vec3(a0.x, a0.y, z));
    } else {
        if (slot(2, z)) moveTo(anchor(0), Vec3(a0.x, a0.y, z));
        if (slot(5, z)) moveTo(anchor(1), Vec3(a1.x, a1.y, z));
        if (slot(8, z)) moveTo(anchor(2), Vec3(a0.x, a2.y, z));
    }
    if (slot(11, z)) moveTo(anchor(3), Vec3(a1.x, a3.y, z));

    // Walking backwards keeps the smaller indices valid while slots are erased, provided
    // kAnchorSlots is in ascending order.
    for (auto it = LevelCatalogue::kAnchorSlots.rbegin(); it != LevelCatalogue::kAnchorSlots.rend(); ++it)
        if (std::size_t(*it) < Zpos.size()) Zpos.erase(Zpos.begin() + *it);

    for (auto& h : levelHurdles) {
        // A set with more hurdles than slots keeps the rest where the scene put them.
        if (totalPosition <= 0 || Zpos.empty()) break;
        // With free slots 100, 200 and 400 and a count of 3, drawing index 1 uses up 200 and
        // leaves a bound of 2, so no two hurdles share a slot.
        int bound = std::min<int>(totalPosition, int(Zpos.size()));
        int index = engine().random().range(0, bound);
        if (auto* g = h.get()) {
            Vec3 p = g->transform().position();
            g->transform().setPosition(Vec3(p.x, p.y, Zpos[std::size_t(index)]));
        }
        // This runs for a null hurdle too, so an empty entry still uses up a slot.
        Zpos.erase(Zpos.begin() + index);
        --totalPosition;
    }
}

void hurdleManagement::placePickups() {
    auto anchor = [&](std::size_t i) -> const Ref<GameObject>& {
        static const Ref<GameObject> none;
        return i < hurdles.size() ? hurdles[i] : none;
    };
    // Each step reads the positions as the previous steps left them.
    Vec3 a0 = posOf(anchor(0), Vec3(0.0f));
    moveTo(anchor(2), Vec3(a0.x, a0.y, -600.0f));
    Vec3 a1 = posOf(anchor(1), Vec3(0.0f));
    moveTo(anchor(1), Vec3(a1.x, a1.y, -300.0f));
    // Anchor 2 was given anchor 0's height above, so anchor 0 normally gets its own height back;
    // if anchor 2 is missing, the height becomes 0.
    Vec3 a2 = posOf(anchor(2), Vec3(0.0f));
    a0 = posOf(anchor(0), Vec3(0.0f));
    moveTo(anchor(0), Vec3(a0.x, a2.y, 0.0f));
    a1 = posOf(anchor(1), Vec3(0.0f));
    Vec3 a3 = posOf(anchor(3), Vec3(0.0f));
    moveTo(anchor(3), Vec3(a1.x, a3.y, 300.0f));
    // Anchor 4 combines anchor 1's x with anchor 3's height and lands between anchors 2 and 1, so
    // the order along z is 2, 4, 1, 0, 3.
    a3 = posOf(anchor(3), Vec3(0.0f));
    moveTo(anchor(4), Vec3(a1.x, a3.y, -450.0f));
}

DL_COMPONENT(hurdleManagement) {
    b.field("tracks", &hurdleManagement::tracks)
        .field("TotalHurdles", &hurdleManagement::TotalHurdles)
        .field("hurdles", &hurdleManagement::hurdles)
        .field("currentHurdle", &hurdleManagement::currentHurdle)
        .field("levelHurdles", &hurdleManagement::levelHurdles)
        .field("Zpos", &hurdleManagement::Zpos)
        .field("zPosition", &hurdleManagement::zPosition)
        .field("distance", &hurdleManagement::distance)
        .field("totalPosition", &hurdleManagement::totalPosition)
        .field("level", &hurdleManagement::level)
        .field("player", &hurdleManagement::player)
        .field("opponent1", &hurdleManagement::opponent1)
        .field("opponent2", &hurdleManagement::opponent2)
        .field("coins1", &hurdleManagement::coins1)
        .field("coins2", &hurdleManagement::coins2)
        .op("SetzPosition", &hurdleManagement::SetzPosition)
        .op("placeHurdles", &hurdleManagement::placeHurdles)
        .op("placePickups", &hurdleManagement::placePickups);
}

} // namespace dl
