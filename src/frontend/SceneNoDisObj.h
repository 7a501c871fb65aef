#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;

// The one sound-effect player of the run (shots, axe swings, coins), kept
// across scene loads; a second copy removes itself.
class SceneNoDisObj : public Component {
public:
    std::vector<std::string> a_allAduio;
    Ref<Component> c_audio; // its AudioSource

    static SceneNoDisObj* Instance(Engine& engine);
    void awake() override;
    void PlayMusic(int musicName);
};

} // namespace dl
