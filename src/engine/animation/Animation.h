#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace dl {

// Plays named clips on the object's child parts ("Bip01/Bip01 Pelvis" ...).
// Clip lengths drive game timing, so they come from the clip files as written.
//
// A clip is held by its asset name (assets/clips/NAME.json, subfolders allowed)
// and played by the last segment of that name: "tallguy/kick" plays as "kick".
// The clip list is bound when the component wakes, and again when its length
// changes; child paths are resolved then, never per frame.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // Scene fields.
    std::vector<std::string> clips;      // clip asset names this animation holds
    std::string defaultClip;             // played on enable when playAutomatically
    bool playAutomatically = false;

    // Plays a clip, stopping all others; false if the clip is not held. A clip
    // already playing keeps its time (game code asks for its riding clip every
    // frame); a stopped or finished one starts from its beginning.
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
    int layer(std::string_view clip) const;
    void setWrapMode(std::string_view clip, WrapMode mode);
    WrapMode wrapMode(std::string_view clip) const;
    void setTime(std::string_view clip, float seconds);
    float time(std::string_view clip) const;
    // Current blend weight, 0..1 (fades move it).
    float weight(std::string_view clip) const;
    // Events fire a named operation on this object's components at a clip time.

    // The forms a scene, a script or an animation event calls by name. An empty
    // name plays the default clip.
    void playClip(const std::string& clip);
    void crossFadeClip(const std::string& clip);

    void awake() override;
    void onEnable() override;
    void update() override;

    struct State;

private:
    struct Impl;
    State* find(std::string_view clip) const;
    void ensureBound() const;
    void bind() const;
    void startState(State& s);
    void stopState(State& s);
    void advance(State& s, double dt);
    void collectEvents(const State& s, float from, float to, bool includeStart);
    void blend();
    void fireEvents();

    std::unique_ptr<Impl> impl_;
};

} // namespace dl
