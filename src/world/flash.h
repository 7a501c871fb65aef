#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

// A blinking indicator pair: both go off, on, off ... every 0.5 s for as long
// as the object lives.
class flash : public Component {
public:
    static constexpr float kBlink = 0.5f;

    Ref<GameObject> leftIndicator, rightIndicator;

    void start() override;

private:
    void set(bool on);
    Routine blink();
};

} // namespace dl
