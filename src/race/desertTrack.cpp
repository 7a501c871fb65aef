/*
 * Detects that the bike has reached the finish and turns that into a cleared level or a time-over.
 * The level number is read once at start; after that a frame-by-frame z comparison and a trigger
 * contact both lead to the same finish routine, which playOnce limits to a single run. That
 * routine reports its verdict through shared flags which other components read. On success it also
 * changes the camera view and, after a delay, has the race manager open its result screen.
 */
#include "race/desertTrack.h"

#include "engine/animation/Animation.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/LevelCatalogue.h"
#include "race/RaceLinks.h"
#include "race/endlessmodeGraphics.h"

namespace dl {

namespace {
// finishReached draws its index with the literal bounds 0 and 3, so a change in length needs a
// change there too.
constexpr int kFinishViews[] = {15, 20, 19};
} // namespace

void desertTrack::start() {
    if (!levelClearMode) {
        if (GameObject* g = engine().find("graphics")) levelClearMode = g->getComponent<endlessmodeGraphics>();
        if (!levelClearMode) levelClearMode = engine().findObjectOfType<endlessmodeGraphics>();
    }
    // The manager's rider replaces any value set earlier, even with null; the next line then looks
    // the rider up directly.
    if (auto* manager = levelClearMode.get()) player = manager->player;
    if (!player) player = RaceLinks::shownRider(engine());
    if (!childPlayer) childPlayer = RaceLinks::shownRider(engine());
    if (!levelClearObject) levelClearObject = engine().findWithTag("Finish");
    if (!jeep)
        if (Component* j = engine().findComponentByTypeName("jeepControl")) jeep = j->gameObject();
    level_ = engine().prefs().getInt(key::levels);
    if (LevelCatalogue::goal(level_) == LevelCatalogue::Goal::DestroyJeep && !jeep) jeep = engine().findWithTag("jeep");
    // Remembers that a jeep was found once, which stops the tag searches in update and goalMet
    // from then on.
    jeepSeen_ = bool(jeep);
    // The health bar places the marker at the level's finish; without one, do it here.
    if (auto* marker = levelClearObject.get(); marker && !engine().findComponentByTypeName("playerHealthBar")) {
        Vec3 p = marker->transform().position();
        marker->transform().setPosition(Vec3(p.x, p.y, LevelCatalogue::finishZ(level_)));
    }
}

void desertTrack::update() {
    if (!playOnce) return;
    if (!jeepSeen_ && LevelCatalogue::goal(level_) == LevelCatalogue::Goal::DestroyJeep) {
        // The jeep may join the race after the finish line starts (an indexed look-up).
        if (!jeep) jeep = engine().findWithTag("jeep");
        jeepSeen_ = bool(jeep);
    }
    GameObject* marker = levelClearObject.get();
    GameObject* rider = player.get();
    if (!marker || !rider) return;
    // The gap shrinks as the rider advances along z. With the marker at 500, a rider at 500.5
    // gives -0.5 and rides on; at 501 it gives -1 and the finish runs.
    distance = marker->transform().position().z - rider->transform().position().z;
    if (distance <= kReachedAt) finishReached();
}

void desertTrack::onTriggerEnter(const Collision& other) {
    if (other.gameObject && other.gameObject->tag().find("Finish") != std::string::npos) finishReached();
}

bool desertTrack::goalMet(int level) const {
    switch (LevelCatalogue::goal(level)) {
    case LevelCatalogue::Goal::DestroyJeep: {
        // Only a jeep shot down clears the level; without one the goal is not met.
        GameObject* j = jeep.get();
        if (!j && !jeepSeen_) j = engine().findWithTag("jeep");
        float health = 1.0f;
        // The health value counts only if some component on the jeep has that field; without one
        // the goal stays unmet.
        return j && RaceLinks::getFloatOn(j, "health", health) && health <= 0.0f;
    }
    case LevelCatalogue::Goal::HitCars:
        // Met once the shared counter is at zero or below; at 1 the goal is still open.
        return engine().shared().get<WeaponAIShared>().noOfCarsHit <= 0;
    case LevelCatalogue::Goal::ReachFinish:
        return true;
    }
    return true;
}

void desertTrack::finishReached() {
    if (!playOnce) return;
    // Cleared before the goal check, so a failed finish uses up the single run as well and a later
    // contact cannot turn it into a success.
    playOnce = false;
    auto& shared = engine().shared();
    const bool hasGoal = LevelCatalogue::goal(level_) != LevelCatalogue::Goal::ReachFinish;
    if (hasGoal && !goalMet(level_)) {
        // The rider brakes and ends the race by game over.
        shared.get<HeavyBikeTurnControlsShared>().timeover = true;
        shared.get<TurnLevelcontrolsShared>().timeover = true;
        return;
    }
    // Both rider states get the flag because the race manager reads just one of them, picked by
    // its bikeNo.
    shared.get<HeavyBikeTurnControlsShared>().levelClear = true;
    shared.get<TurnLevelcontrolsShared>().levelClear = true;
    if (GameObject* rider = childPlayer.get())
        if (auto* anim = rider->getComponent<Animation>()) anim->play("stunt2");
    shared.get<PhycamViewsShared>().counter = kFinishViews[engine().random().range(0, 3)];
    // The view manager registers itself at its own start, which may come after ours.
    Component* views = mainCamera.get();
    if (!views) views = shared.get<PhycamViewsShared>().instance.get();
    if (!views) views = RaceLinks::component(engine().find("Main Camera"), "PhycamViews");
    RaceLinks::call(views, "changeCamView");
    // The delay keeps the result screen back while the animation and new view are seen: 2.7 for a
    // level with its own goal, 3.0 for a plain finish.
    invoke("levelclear", hasGoal ? kGoalClearDelay : kClearDelay);
}

void desertTrack::levelclear() {
    // levelCompleteFtn does not set the mode itself. Leaving Idle here also stops the manager from
    // pausing when the window loses focus.
    engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::LevelComplete;
    if (auto* manager = levelClearMode.get()) manager->levelCompleteFtn();
}

DL_COMPONENT(desertTrack) {
    b.field("levelClearMode", &desertTrack::levelClearMode)
        .field("player", &desertTrack::player)
        .field("childPlayer", &desertTrack::childPlayer)
        .field("mainCamera", &desertTrack::mainCamera)
        .field("jeep", &desertTrack::jeep)
        .field("levelClearObject", &desertTrack::levelClearObject)
        .field("distance", &desertTrack::distance)
        .field("playOnce", &desertTrack::playOnce)
        .op("levelclear", &desertTrack::levelclear)
        .op("finishReached", &desertTrack::finishReached);
}

} // namespace dl
