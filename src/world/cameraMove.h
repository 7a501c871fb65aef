#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

class cameraMove;

struct CameraMoveShared : SharedGroup {
    Ref<Component> instance; // the menu camera of the open scene
};

// The menu camera: glides between showcase points. `cameras[i]` is where the
// camera stands for point i and `carsTar[i]` what it looks at there; the
// scene lists them pairwise (the garage asks for point 1). Put it on the
// scene's camera; the component needs nothing else.
class cameraMove : public Component {
public:
    static constexpr float kGlideTime = 0.2f; // damped follow's smoothing time, s

    std::vector<Ref<GameObject>> cameras;
    std::vector<Ref<GameObject>> carsTar;
    Ref<GameObject> camera1; // current camera point
    Ref<GameObject> Target;  // current look-at point
    bool move = false;
    float RotationSpeed = 2.0f; // per second, of the turn toward the look-at point
    Vec3 velocity{0.0f};

    void awake() override;
    void update() override;

    // Makes point n current and starts the glide; an index without a point
    // is refused and the current point kept.
    void cameraSwitchFtn(int n);
    // One frame of the glide.
    void moveToward();
};

} // namespace dl
