#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

// A score text such as "+50" that rises from a point of the road and fades,
// drawn over the race camera's view; the object destroys itself when done.
class floatingScore : public Component {
public:
    std::string text = "+50";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 40.0f;
    float lifetime = 1.2f;  // seconds of game time
    float riseSpeed = 1.5f; // units per second upwards
    float age = 0.0f;

    void update() override;
    void onGUI() override;
};

} // namespace dl
