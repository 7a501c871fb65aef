#pragma once
// What a grant does to a running race: revive the player, close the offer
// panels, refill the timer and boost gauges. Shared by the item shop, the
// payment grantor and the rewarded-video hand-off. The race parts are reached
// by their registered names (weaponAI, PhycamViews, revivePlayer), so each
// step does nothing when its part is missing.
namespace dl {

class Engine;

namespace grant_race {

// The active scene is the race ("desert" in its name).
bool inRace(Engine& engine);

// revivePlayer.reStartPlayer on the root of the object tagged "Player".
void revive(Engine& engine);
// weaponAI.closeBundle on the root of the object tagged "Player".
void closeBundle(Engine& engine);
// PhycamViews.closeTimerBundle on the root of the object tagged "MainCamera".
void closeTimerBundle(Engine& engine);

// Timer gauge: PhycamViews.startedValue = "timers", updatedValue = 0, and the
// race camera's timer bar filled.
void refreshTimerGauge(Engine& engine);
// Boost gauge: weaponAI.startedValue = "boosts", updatedValue = 0, and the
// player's boost bar filled.
void refreshBoostGauge(Engine& engine);
// The bars alone, as the coin purchases refill them.
void fillTimerBar(Engine& engine);
void fillBoostBar(Engine& engine);

} // namespace grant_race
} // namespace dl
