#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Animation-event hooks: each press makes a new object that plays the punch sound.
class MusicPlay : public Component {
public:
    void PunchMusic();
    void KickMusic();
};

} // namespace dl
