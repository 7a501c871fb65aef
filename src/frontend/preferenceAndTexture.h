#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

// One level button ("level7"): shows its "Lock" child while the level is
// closed, else its "Ring", green once the next level is open (passed) and
// orange for the newest open level.
class preferenceAndTexture : public Component {
public:
    Color orange{1.0f, 0.58f, 0.1f, 1.0f};
    Color green{0.3f, 0.85f, 0.35f, 1.0f};
    std::string levelNumber;
    int levelNumberINT = 0;
    std::string preferenceName;
    std::string levelUnlocked;

    void start() override;
    // Reads the profile again (the list is shown again without a reload).
    void refresh();
};

} // namespace dl
