#pragma once
#include "engine/core/Component.h"

namespace dl {

class Preferences;

// Seeds the achievement counters on the first run, when the menu starts.
class achievementsPreference : public Component {
public:
    void start() override;
    static void seed(Preferences& prefs);
};

} // namespace dl
