#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Keeps the level's track variant and hurdle set, destroys the rest, and
// lays hurdles and the pickup anchors out on the slot grid.
class hurdleManagement : public Component {
public:
    // Scene fields.
    std::vector<Ref<GameObject>> tracks;       // three track variants
    std::vector<Ref<GameObject>> TotalHurdles; // twelve hurdle sets
    std::vector<Ref<GameObject>> hurdles;      // five pickup anchors
    float zPosition = 0.0f;                    // the grid starts one spacing beyond this
    Ref<GameObject> player, opponent1, opponent2, coins1, coins2;

    // Layout state.
    Ref<GameObject> currentHurdle;
    std::vector<Ref<GameObject>> levelHurdles;
    std::vector<float> Zpos; // free slot z positions
    float distance = 0.0f;
    int totalPosition = 0;
    int level = 0;

    void awake() override;
    void start() override;

    void SetzPosition();
    void placeHurdles();
    void placePickups();

    // The grid as laid out, before any slot was handed out (for checks and the overlay).
    const std::vector<float>& slotGrid() const { return grid_; }

private:
    std::vector<float> grid_;
    Ref<GameObject> keptTrack_;
};

} // namespace dl
