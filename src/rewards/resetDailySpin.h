#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

class Rigidbody;
class Text;

// The spin wheel's reel: a horizontal strip of reward tiles on a rigid body
// free to move along x. A spin costs one ticket and pushes the reel with one
// of eight presets (plus the player's swipe); raising drag step by step
// slows it; once stopped, the tile straight ahead of the pointer is paid,
// flies to the showcase with fireworks while the prize is typed out, flies
// back, and the reel returns to rest.
class resetDailySpin : public Component {
public:
    struct Preset {
        float force, velocity, dragWaitTime;
    };
    static constexpr Preset kPresets[8] = {{50, -20, 0.25f}, {90, -40, 0.1f},  {30, -20, 0.3f}, {75, -50, 0.35f},
                                           {85, -50, 0.2f},  {50, -5, 0.4f},   {75, -50, 0.4f}, {75, -22, 0.3f}};
    static constexpr float kSwipeMin = 30.0f;
    static constexpr float kStopSpeed = 0.05f;
    static constexpr float kDragStep = 0.025f;
    static constexpr float kSettleTime = 0.2f; // the stopped reel slides the won tile under the pointer
    static inline const Vec3 kRestPosition{1.1f, 0.0f, -15.4f};

    Ref<Component> mainmenu; // MainMenuScript, for the no-tickets notice
    std::string rewardSound;
    Ref<GameObject> parent;
    std::vector<Ref<GameObject>> childs;
    Ref<GameObject> pointer, target, firework, ticketImage;
    Ref<Text> bonusText;
    float force = 0.0f, velocity = 0.0f, dragWaitTime = 0.0f;
    float swipeValue = 1.0f;
    bool start_ = false; // registered as "start"
    Vec3 fp{0.0f}, lp{0.0f};
    int amountOfBonus = 0;
    std::string bonusWonText, textAdded;
    bool moveTowardTarget = false, moveTowardOriginal = false;
    Vec3 startingPosOfChild{0.0f};

    void awake() override;
    void update() override;

    void startSpinner();
    void giveBonus(const std::string& name, const std::string& childName);
    // The same from one text, "tile name,amount" (split at the last comma),
    // the form a button or a script binds.
    void giveBonus(const std::string& tileAndAmount);
    void resetParent();
    void giveBonusbool();

    // The profile key a tile name pays into, or "" for none.
    static std::string rewardKey(const std::string& tileName);
    // The announcement for a win.
    static std::string announcement(const std::string& tileName, const std::string& amountText);

    // The menu's class-level MainMenuScript.bonusGiven (a spin is under way).
    bool bonusGiven() const;
    void setBonusGiven(bool on);

private:
    Rigidbody* body() const;
    void stopAndPay();
    Routine slowDown();
    Routine settle(float dx, Ref<GameObject> won);
    Routine showcaseFlight(Ref<GameObject> tile);
    Routine typeText();
    Routine returnFlight(Ref<GameObject> tile);
    bool localBonusGiven_ = false; // when no menu holds the flag
};

// On every tile: remembers where it sits, wraps to the other end of the
// strip at the "reset" trigger and ticks at the "soundTrigger".
class spinChild : public Component {
public:
    static constexpr float kWrap = 33.0f;

    Vec3 startingPos{0.0f};
    std::string tringSound;

    void awake() override;
    void onTriggerEnter(const Collision& other) override;
    void reset();
};

} // namespace dl
