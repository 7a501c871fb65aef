#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace dl {

// Animation-event hooks: each press makes a new object that plays the punch sound.
class MusicPlay : public Component {
public:
    void PunchMusic();
    void KickMusic();
};

} // namespace dl
