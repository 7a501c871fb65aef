#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

// The opening fly-by on "AnimationCamera": one of three 5.95 s camera paths,
// rotating from race to race in one process; the player gets the controls
// when it ends.
class startAnimation : public Component {
public:
    static constexpr float kLength = 5.95f;
    static constexpr float kChaseTilt = 20.3678f;

    struct FlyBy {
        Vec3 position;
        Vec3 angles;
        const char* clip;
    };
    // Indexed by counter - 1.
    static const FlyBy& flyBy(int counter);

    Ref<GameObject> MainCamera; // the chase camera object
    Ref<GameObject> healthbar;
    bool startCounter = true;

    void start() override;
    // Keeps the camera out of the bike and its rider, whatever the path does.
    void lateUpdate() override;

    void startanimating();
    void AnimationCompleted();
    void turnThisOff();

    int counter() const;

private:
    Ref<GameObject> bike_;
};

} // namespace dl
