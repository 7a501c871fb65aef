#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace dl {

// Particle effects simulated on the CPU in game time, in world space, so a
// moving emitter leaves a trail. The preset ("explosion", "smoke",
// "sparkle") gives the motion and colours; the scales adjust it per use.
class ParticleSystem : public Component {
  public:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        float size = 1.0f;     // random factor on the preset's size
        bool additive = false; // fire and sparks glow; smoke does not
    };

    std::string preset = "smoke";
    bool playOnAwake = true;
    bool loop = true;
    float duration = 0.0f; // seconds of emission; 0 takes the preset's
    float rateScale = 1.0f;
    float sizeScale = 1.0f;
    float speedScale = 1.0f;
    Color tint{1.0f};
    int maxParticles = 256;
    static constexpr int kMaxParticles = 100000;

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

    void play();
    void stop();  // stops emitting; live particles fade out
    void clear(); // removes every particle at once
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    // Emits n particles now (a burst), playing or not.
    void emit(int n);

    // Read by the frame builder: colour and size of a particle now.
    const std::vector<Particle>& particles() const { return particles_; }
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    struct Look {
        float rate = 0, burst = 0, duration = 1, lifeMin = 1, lifeMax = 1, speedMin = 0, speedMax = 1;
        float spread = 0.3f; // 0: straight along the object's up axis, 1: any direction
        float gravity = 0, drag = 0, startSize = 0.3f, endSize = 1.0f, smokeShare = 0;
        Color startColor{1.0f}, endColor{1.0f, 1.0f, 1.0f, 0.0f};
        Color smokeStart{0.3f, 0.28f, 0.26f, 0.7f}, smokeEnd{0.5f, 0.48f, 0.45f, 0.0f};
        bool additive = false;
    };
    // The preset's values; unknown names read as smoke.
    static Look lookOf(const std::string& preset);

    const Look& look() const;

  private:
    void spawn(const Look& look, bool smoke);
    float random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool hasStarted_ = false;
    float emitted_ = 0.0f; // fractional particles carried between frames
    float elapsed_ = 0.0f;
    std::uint32_t rng_ = 0x9e3779b9u;
    mutable Look look_;
    mutable std::string lookPreset_ = "\x01"; // no preset has this name
};

} // namespace dl
