#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace dl {

class AnimationClip; // keyframes on named child parts, loaded from assets/clips/

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// Plays named clips on the object's child parts ("Bip01/Bip01 Pelvis" ...).
// Clip lengths drive game timing, so they come from the clip files as written.
class Animation : public Component {
public:
    // Scene fields.
    std::vector<std::string> clips;      // clip asset names this animation holds
    std::string defaultClip;             // played on enable when playAutomatically
    bool playAutomatically = false;

    // Plays a clip, stopping all others; false if the clip is not held.
    bool play(std::string_view clip);
    // Fades to the clip over `fadeLength` seconds, fading the others out.
    bool crossFade(std::string_view clip, float fadeLength = 0.3f);
    void stop();
    void stop(std::string_view clip);
    bool isPlaying(std::string_view clip) const;
    bool isPlaying() const;
    // 0 when the clip is not held.
    float clipLength(std::string_view clip) const;
    bool hasClip(std::string_view clip) const;
    // Per-clip state, like a state table.
    void setSpeed(std::string_view clip, float speed);
    float speed(std::string_view clip) const;
    void setLayer(std::string_view clip, int layer);
    void setWrapMode(std::string_view clip, WrapMode mode);
    void setTime(std::string_view clip, float seconds);
    float time(std::string_view clip) const;
    // Events fire a named operation on this object's components at a clip time.

    void awake() override;
    void onEnable() override;
    void update() override;

    struct State;

private:
    std::vector<State*> states_;
    void* impl_ = nullptr;
};

} // namespace dl
