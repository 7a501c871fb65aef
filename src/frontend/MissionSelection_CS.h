#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;

// The mission map's play button for one level: locked face while the level
// is closed; Play writes the level and loads the race 3 s later.
class MissionSelection_CS : public Component {
public:
    static constexpr float kLoadDelay = 3.0f;

    Ref<Image> playBtnColor;
    std::string playUnlock, playLocked;
    std::string levelNumber;   // this button's level as text
    std::string LevelSelected; // the scene to load
    Ref<GameObject> LoadingTexture;
    std::string levelStatus;
    std::string levelNam;

    void Locked();
    void PlayClicked();
    void LoadLevel(const std::string& name);
    void startLvl();
};

} // namespace dl
