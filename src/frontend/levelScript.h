#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class Text;
struct SceneLoad;

// The level list of the garage scene: selects a level (writing "levels"),
// scrolls the strip of level buttons to it, and starts the race "desert" in
// the background behind a percentage label. Selecting and playing do not
// consult the unlock keys: a locked level's button is covered by its lock.
class levelScript : public Component {
public:
    static constexpr int kMissileLauncherPrice = 70000;
    static constexpr float kLoadDelay = 0.3f;

    std::vector<std::string> levelObjs, levelNames, levelDistance;
    Ref<Text> levelObjText, levelNameText, levelDistText;
    Ref<Image> selectedImg;
    Ref<Image> panelParent;
    Ref<GameObject> LevelLoading;
    Ref<Text> Loadingtext;
    int levelNumber = 1;
    bool playClickBool = false;
    std::shared_ptr<SceneLoad> asyncvar;
    std::string levelNam = "desert";

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;

    void levelSelection(int level);
    void LetsGo() { PlayClicked(); }
    void PlayClicked();
    void BuyMissileLauncher();
    void LoadLevel(const std::string& name);
    void startLvl();
    // The list's arrows: scroll the strip one stop back (-1) or on (+1); the
    // stops are the places the list opens at, so every level can be reached.
    void scrollStrip(int direction);

    // The strip's anchored x that brings a level's button into view.
    static float stripX(int level);

private:
    void placeStrip(float x);
    float stripWidth_ = 0.0f;
    int shownPercent_ = -1;
};

} // namespace dl
