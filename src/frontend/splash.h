#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
struct SceneLoad;

// The boot screen: 1.1 s after it starts, loads "mainMenu3" in the background
// with a bar that never reads full before the menu replaces it.
class splash : public Component {
public:
    static constexpr float kMarkerTravel = 750.0f;

    Ref<Image> LoadingBar;
    Ref<GameObject> percentBG;
    float xPosition = 0.0f;
    std::shared_ptr<SceneLoad> async;
    bool loadingbar = false;

    void start() override;
    void update() override;
    void LoadMenu();
    void EnableaAds_manager();

    // The bar's fill for a load progress.
    static float barFill(float progress) { return progress >= 0.89f ? 0.97f : progress; }

private:
    Vec2 rectMin_{0.0f}, rectMax_{0.0f};
};

} // namespace dl
