#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class Text;
class AudioSource;
class storeBtnHandlers;
struct SceneLoad;

// One clickable object of the mission map (a mission place "1".."16", or the
// map itself). Choosing a place glides the main camera above it, shows its
// name and briefing, puts the marker on it and hands its level to the map's
// play button. The engine's UI does not see 3D objects, so each instance
// casts the pointer's ray itself when a touch begins or ends.
class LevelPlanesFuncs : public Component {
public:
    Ref<GameObject> thisMap;
    Ref<storeBtnHandlers> sound;
    Ref<GameObject> canvasMain, canvasBackup;
    Ref<Image> Canvas_missionName, Canvas_missionBriefing;
    std::string myMissionName, myMissionBriefing;
    // Our map shows the place's name and briefing as text as well (there are no sprites for them).
    Ref<Text> missionNameText, missionBriefingText;
    std::string myMissionTitle, myMissionText;
    Ref<GameObject> spinner;
    Ref<GameObject> canvasPlayBtn;
    Vec3 cameraAboveMe{0.0f};
    float lerpSpeed = 4.5f;
    bool lerpCamera = false;
    Vec3 ray{0.0f, 0.0f, 1.0f}; // direction of the pointer's ray from the main camera
    Ref<GameObject> hit;         // what that ray met last
    std::string clickedObjName;
    std::shared_ptr<SceneLoad> asyncvar;

    void awake() override;
    void start() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    void LerpStop() { lerpCamera = false; }
    void StartSwipeMap();
    void LoadLevel(const std::string& name);
    void playClicked() {}
    // Chooses this place as a tap on it would (its screen label's button).
    void choosePlace();

    // The main camera's ray through a screen point (pixels, bottom-left origin).
    static bool cameraRay(Engine& engine, Vec2 screen, Vec3& origin, Vec3& direction);

private:
    void choose(GameObject* place);
    void select(GameObject* place);
    void deselect();
    void enableMapControl(bool on);
    bool pressedHere_ = false;
};

} // namespace dl
