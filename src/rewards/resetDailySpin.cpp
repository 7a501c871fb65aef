/*
 * Turns a horizontal swipe into a spin of a reel of tiles, paid with a ticket, and credits the
 * prize under the pointer. startSpinner takes the ticket and pushes the body, slowDown raises its
 * drag in steps, and update calls stopAndPay until the reel is slow enough. The prize is stored at
 * that moment; the flight out, the typed text and the flight home only present it. resetParent
 * then restores the strip, and giveBonusbool clears the bonusGiven flag that blocked a second spin
 * meanwhile. spinChild moves a tile along when it meets the reset trigger and plays its sound.
 */
#include "rewards/resetDailySpin.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "rewards/RewardUi.h"

namespace dl {

using namespace reward_ui;

namespace {
// The flights move one unit per wait, so the tile goes out at no more than about 40 units a second
// and comes back, on kReturnStep, at about 20.
constexpr float kFlightStep = 0.025f;
constexpr float kReturnStep = 0.05f;
constexpr float kArrive = 0.5f;
constexpr float kTypeStep = 0.05f;
constexpr float kShowTime = 2.5f;
} // namespace

// Searches for each word in this order, case-sensitively, and the first one found wins: "shield
// boost" gives the boosts key. A name with none of them gives an empty key, and giveBonus then
// stores nothing.
std::string resetDailySpin::rewardKey(const std::string& n) {
    auto has = [&n](const char* w) { return n.find(w) != std::string::npos; };
    if (has("boost")) return key::boosts;
    if (has("bullet")) return key::ammos;
    if (has("timer")) return key::timers;
    if (has("helmet")) return key::helmets;
    if (has("cash")) return key::cash;
    if (has("shield")) return key::shields;
    return {};
}

// "cash" with "500" reads "You have won 500 Coins !!"; "helmet" with "2" reads "You have won 2
// helmet!!".
std::string resetDailySpin::announcement(const std::string& tile, const std::string& amount) {
    if (tile.find("cash") != std::string::npos) return "You have won " + amount + " Coins !!";
    return "You have won " + amount + " " + tile + "!!";
}

// The shared MainMenuScript flag decides; the local copy answers only when that read reports an
// error or yields something other than a boolean.
bool resetDailySpin::bonusGiven() const {
    std::string err;
    Json v = engine().shared().read("MainMenuScript", "bonusGiven", err);
    if (err.empty() && v.is_boolean()) return v.get<bool>();
    return localBonusGiven_;
}

// The local copy is set as well, so the guard still holds when the shared flag cannot be read.
void resetDailySpin::setBonusGiven(bool on) {
    localBonusGiven_ = on;
    engine().shared().write("MainMenuScript", "bonusGiven", Json(on));
}

Rigidbody* resetDailySpin::body() const { return gameObject()->getComponent<Rigidbody>(); }

void resetDailySpin::awake() {
    if (auto* a = gameObject()->getComponent<AudioSource>()) a->setEnabled(engine().prefs().getInt(key::SoundOff) == 0);
    // Until a swipe replaces it, a direct call of startSpinner adds just a third of a unit to the
    // speed.
    swipeValue = 1.0f;
    // The tiles are gathered here so that resetParent can put each one back.
    childs.clear();
    if (GameObject* p = parent.get())
        for (GameObject* c : p->children()) childs.emplace_back(c);
}

void resetDailySpin::update() {
    Input& in = engine().input();
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        Vec3 pos(t.position.x, t.position.y, 0.0f);
        if (t.phase == TouchPhase::Began) {
            fp = lp = pos;
        } else if (t.phase == TouchPhase::Moved) {
            lp = pos;
        } else if (t.phase == TouchPhase::Ended) {
            lp = pos;
            float dx = fp.x - lp.x;
            if (dx > kSwipeMin || dx < -kSwipeMin) {
                log().info("swipe value: {}", swipeValue);
                // Both directions count, but the stored value is negative either way: a swipe of
                // 300 stores -300, which makes startSpinner add -100 to the preset velocity.
                swipeValue = -std::fabs(dx);
                startSpinner();
            }
        }
    }
    if (start_) stopAndPay();
}

void resetDailySpin::startSpinner() {
    // Set from the start of a spin until giveBonusbool, so a swipe during the spin or the flights
    // costs no ticket.
    if (bonusGiven()) return;
    Preferences& p = engine().prefs();
    if (p.getInt(key::Tickets) <= 0) {
        if (auto* m = mainmenu.get()) m->call("insufficientTicketFtn");
        return;
    }
    setBonusGiven(true);
    p.setInt(key::Tickets, p.getInt(key::Tickets) - 1);
    p.flush();
    // The modulo keeps the index within 0 to 7: a draw of 13 picks preset 5. The draws do not
    // divide evenly by 8, so indexes 0 to 3 have one more draw each than 5 to 7.
    const Preset& pr = kPresets[engine().random().range(0, 20) % 8];
    force = pr.force;
    velocity = pr.velocity;
    dragWaitTime = pr.dragWaitTime;
    if (Rigidbody* rb = body()) {
        rb->setVelocity(Vec3(velocity + swipeValue / 3.0f, 0.0f, 0.0f));
        rb->addForce(Vec3(-1.0f, 0.0f, 0.0f) * (force + swipeValue / 3.0f), ForceMode::Force);
    }
    // Must be set before slowDown starts, because that routine ends at its first test while start_
    // is false.
    start_ = true;
    stopRoutine("slowDown");
    startRoutine(slowDown(), "slowDown");
    p.setInt(key::ticketUsed, p.getInt(key::ticketUsed) + 1);
    p.flush();
}

// Adds kDragStep every dragWaitTime seconds, so the braking keeps growing. It ends when the body
// is gone or at rest, or when stopAndPay has cleared start_.
Routine resetDailySpin::slowDown() {
    for (;;) {
        Rigidbody* rb = body();
        if (!rb || rb->speed() <= 0.0f || !start_) co_return;
        rb->setDrag(rb->drag + kDragStep);
        co_await seconds(dragWaitTime);
    }
}

void resetDailySpin::stopAndPay() {
    Rigidbody* rb = body();
    if (rb && rb->speed() > kStopSpeed) return;
    // Cleared as soon as the reel counts as stopped, so update does not come back here and pay the
    // same spin twice.
    start_ = false;
    if (rb) {
        rb->setVelocity(Vec3(0.0f));
        // Removes the drag slowDown built up, or the next spin would begin already braked.
        rb->setDrag(0.0f);
    }
    GameObject* ptr = pointer.get();
    if (!ptr) return;
    RaycastHit hit;
    if (!physics::raycast(engine(), ptr->transform().position(), Vec3(0.0f, 0.0f, 1.0f), 1.0f, hit)) return;
    // The tile is the collider's object or the ancestor that is a tile.
    GameObject* tile = hit.gameObject;
    while (tile && !tile->getComponent<spinChild>()) tile = tile->parent();
    if (!tile) return;
    show(ticketImage, false);
    moveTowardTarget = true;
    // The reel stops anywhere within the tile; it slides the rest of the way
    // so the prize sits square under the pointer, and that is where the tile
    // flies home to.
    float dx = ptr->transform().position().x - tile->transform().position().x;
    // Where the tile will belong once settle has shifted the strip by dx: with the pointer at x
    // 2.0 and the tile at 1.7, dx is 0.3 and home lies 0.3 to the right.
    startingPosOfChild = tile->transform().position() + Vec3(dx, 0.0f, 0.0f);
    stopRoutine("settle");
    startRoutine(settle(dx, Ref<GameObject>(tile)), "settle");
    startRoutine(showcaseFlight(Ref<GameObject>(tile)), "showcase");
    // The amount is the name of the tile's first child; a tile without children counts as "0".
    std::string amount = tile->children().empty() ? std::string("0") : tile->children()[0]->name();
    // Stored and flushed while the tile is still flying, so leaving the scene midway does not lose
    // the prize.
    giveBonus(tile->name(), amount);
    if (auto* a = gameObject()->getComponent<AudioSource>(); a && a->enabled() && !rewardSound.empty())
        a->playOneShot(rewardSound);
}

Routine resetDailySpin::settle(float dx, Ref<GameObject> won) {
    Transform& t = gameObject()->transform();
    const Vec3 from = t.position();
    float moved = 0.0f;
    while (moved < kSettleTime) {
        co_await nextFrame();
        // Capped so that k ends at exactly 1 and the strip lands on the full dx. Halfway, at k
        // 0.5, it has already covered 0.75 of the distance.
        moved = std::min(kSettleTime, moved + engine().time().deltaTime);
        float k = moved / kSettleTime;
        Vec3 at = from + Vec3(dx * k * (2.0f - k), 0.0f, 0.0f); // eases out
        // The won tile is in flight, placed in world space: the strip moves
        // under it, it does not move with the strip.
        GameObject* w = won.get();
        Vec3 wonAt = w ? w->transform().position() : Vec3(0.0f);
        t.setPosition(at);
        if (w) w->transform().setPosition(wonAt);
        if (Rigidbody* rb = body()) {
            // The body is given the same place and no speed, so it agrees with the transform and
            // does not drift on.
            rb->setPosition(at);
            rb->setVelocity(Vec3(0.0f));
        }
    }
}

// Splits at the last comma: "cash,500" becomes "cash" and "500". Without a comma the amount is
// passed on empty, which counts as 0.
void resetDailySpin::giveBonus(const std::string& tileAndAmount) {
    std::size_t comma = tileAndAmount.rfind(',');
    if (comma == std::string::npos) {
        log().info("giveBonus: '{}' has no amount (expected \"tile,amount\")", tileAndAmount);
        giveBonus(tileAndAmount, std::string());
        return;
    }
    giveBonus(tileAndAmount.substr(0, comma), tileAndAmount.substr(comma + 1));
}

void resetDailySpin::giveBonus(const std::string& name, const std::string& childName) {
    char* end = nullptr;
    long v = std::strtol(childName.c_str(), &end, 10);
    // The text counts only if strtol consumes all of it and the number is from 0 to 999999999:
    // "250" gives 250, while "250x", "-5", an empty text and an overflowing number give 0.
    amountOfBonus = (end && *end == '\0' && !childName.empty() && v >= 0 && v < 1000000000) ? int(v) : 0;
    std::string k = rewardKey(name);
    if (k.empty()) return;
    Preferences& p = engine().prefs();
    p.setInt(k, p.getInt(k) + amountOfBonus);
    p.flush();
}

Routine resetDailySpin::showcaseFlight(Ref<GameObject> tile) {
    while (moveTowardTarget) {
        GameObject* t = tile.get();
        GameObject* goal = target.get();
        if (!t || !goal) co_return;
        if (distance(t->transform().position(), goal->transform().position()) >= kArrive) {
            t->transform().setPosition(moveTowards(t->transform().position(), goal->transform().position(), 1.0f));
        } else {
            show(firework, true);
            // The two flags hand the tile over: this routine is done, and returnFlight finds its
            // own flag set once its opening wait is over.
            moveTowardTarget = false;
            moveTowardOriginal = true;
            bonusWonText = announcement(t->name(), std::to_string(amountOfBonus));
            setText(bonusText, "");
            textAdded.clear();
            startRoutine(typeText(), "typeText");
            startRoutine(returnFlight(tile), "returnFlight");
            co_return;
        }
        co_await seconds(kFlightStep);
    }
}

Routine resetDailySpin::typeText() {
    // Walks a copy, because bonusWonText may change while the routine is suspended between
    // letters.
    for (char c : std::string(bonusWonText)) {
        textAdded += c;
        co_await seconds(kTypeStep);
        setText(bonusText, textAdded);
    }
}

Routine resetDailySpin::returnFlight(Ref<GameObject> tile) {
    // Leaves room for typeText: at 0.05 seconds a letter, the 25 characters of "You have won 500
    // Coins !!" take 1.25 of these 2.5 seconds.
    co_await seconds(kShowTime);
    while (moveTowardOriginal) {
        show(firework, false);
        GameObject* t = tile.get();
        if (!t) co_return;
        Vec3 at = t->transform().position();
        if (distance(at, startingPosOfChild) <= kArrive) {
            t->transform().setPosition(startingPosOfChild); // the last step, so the strip looks whole
            moveTowardOriginal = false;
            setText(bonusText, "");
            invoke("resetParent", 0.5f);
            co_return;
        }
        t->transform().setPosition(moveTowards(at, startingPosOfChild, 1.0f));
        co_await seconds(kReturnStep);
    }
}

void resetDailySpin::resetParent() {
    show(ticketImage, true);
    gameObject()->transform().setLocalPosition(kRestPosition);
    if (Rigidbody* rb = body()) {
        // The line above set a local position, so the body is given the resulting world position.
        rb->setPosition(gameObject()->transform().position());
        rb->setVelocity(Vec3(0.0f));
    }
    // Tiles moved along during the spin return to the places noted in their awake, so the next
    // spin starts from the same layout.
    for (auto& c : childs)
        if (GameObject* t = c.get())
            if (auto* s = t->getComponent<spinChild>()) s->reset();
    if (auto* anim = gameObject()->getComponent<Animation>()) anim->play("spinReturn");
    // The guard against a new spin stays up for one more second after spinReturn is started.
    invoke("giveBonusbool", 1.0f);
}

void resetDailySpin::giveBonusbool() { setBonusGiven(false); }

void spinChild::awake() {
    // Noted before any spin has moved the tile; reset depends on it.
    startingPos = transform().localPosition();
    if (auto* a = gameObject()->getComponent<AudioSource>(); a && engine().prefs().getInt(key::SoundOff) != 0)
        a->setEnabled(false);
}

void spinChild::onTriggerEnter(const Collision& other) {
    if (!other.gameObject) return;
    const std::string& n = other.gameObject->name();
    if (n == "reset") {
        Transform& t = transform();
        // Shifts the tile by kWrap along the strip, so a limited row of tiles can keep passing the
        // pointer.
        t.setLocalPosition(t.localPosition() + Vec3(kWrap, 0.0f, 0.0f));
    } else if (n == "soundTrigger") {
        if (auto* a = gameObject()->getComponent<AudioSource>(); a && a->enabled() && !tringSound.empty())
            a->playOneShot(tringSound);
    }
}

void spinChild::reset() { transform().setLocalPosition(startingPos); }

DL_COMPONENT(resetDailySpin) {
    using C = resetDailySpin;
    // giveBonus is published in its one-string form; the cast is needed because two overloads
    // share that name.
    b.field("mainmenu", &C::mainmenu)
        .field("rewardSound", &C::rewardSound)
        .field("parent", &C::parent)
        .field("childs", &C::childs)
        .field("pointer", &C::pointer)
        .field("target", &C::target)
        .field("firework", &C::firework)
        .field("ticketImage", &C::ticketImage)
        .field("bonusText", &C::bonusText)
        .field("force", &C::force)
        .field("velocity", &C::velocity)
        .field("dragWaitTime", &C::dragWaitTime)
        .field("swipeValue", &C::swipeValue)
        .field("start", &C::start_)
        .field("fp", &C::fp)
        .field("lp", &C::lp)
        .field("amountOfBonus", &C::amountOfBonus)
        .field("bonusWonText", &C::bonusWonText)
        .field("textAdded", &C::textAdded)
        .field("moveTowardTarget", &C::moveTowardTarget)
        .field("moveTowardOriginal", &C::moveTowardOriginal)
        .field("startingPosOfChild", &C::startingPosOfChild)
        .op("startSpinner", &C::startSpinner)
        .op("giveBonus", static_cast<void (C::*)(const std::string&)>(&C::giveBonus))
        .op("resetParent", &C::resetParent)
        .op("giveBonusbool", &C::giveBonusbool);
}

DL_COMPONENT(spinChild) {
    b.field("startingPos", &spinChild::startingPos).field("tringSound", &spinChild::tringSound).op("reset", &spinChild::reset);
}

} // namespace dl
