#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A showcase bike that plays its rider's race clip at 2.5x with both wheels
// turning 400 degrees a second.
class menuBike2 : public Component {
public:
    static constexpr float kWheelDegreesPerSecond = 400.0f;

    Ref<GameObject> childplayer;
    std::string race = "race";
    Ref<GameObject> wheelFL, wheelRL;

    void start() override;
    void update() override;

private:
    void soundCheck();
};

} // namespace dl
