#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace dl {

ParticleSystem::Look ParticleSystem::lookOf(const std::string& preset) {
    Look l;
    if (preset == "explosion") {
        l.burst = 70;
        l.rate = 0;
        l.duration = 0.1f;
        l.lifeMin = 0.45f;
        l.lifeMax = 1.1f;
        l.speedMin = 2.5f;
        l.speedMax = 7.0f;
        l.spread = 1.0f;
        l.drag = 3.0f;
        l.gravity = -0.8f; // hot gas rises
        l.startSize = 0.7f;
        l.endSize = 2.0f;
        l.startColor = Color(1.0f, 0.85f, 0.45f, 1.0f);
        l.endColor = Color(0.85f, 0.2f, 0.05f, 0.0f);
        l.additive = true;
        l.smokeShare = 0.3f;
        l.smokeStart = Color(0.22f, 0.2f, 0.19f, 0.75f);
        l.smokeEnd = Color(0.4f, 0.38f, 0.36f, 0.0f);
    } else if (preset == "sparkle") {
        l.rate = 25;
        l.duration = 1.0f;
        l.lifeMin = 0.35f;
        l.lifeMax = 0.8f;
        l.speedMin = 0.4f;
        l.speedMax = 1.4f;
        l.spread = 1.0f;
        l.startSize = 0.18f;
        l.endSize = 0.03f;
        l.startColor = Color(1.0f, 0.96f, 0.65f, 1.0f);
        l.endColor = Color(1.0f, 0.8f, 0.3f, 0.0f);
        l.additive = true;
    } else if (preset == "dust") {
        // Thrown along the emitter's up axis in a narrow fan: a wheel's dust
        // is aimed along the road at a share of the bike's speed (speedScale)
        // and drag lets it fall behind as it spreads.
        l.rate = 20;
        l.duration = 1.0f;
        l.lifeMin = 0.5f;
        l.lifeMax = 1.0f;
        l.speedMin = 0.85f;
        l.speedMax = 1.0f;
        l.spread = 0.02f;
        l.gravity = 0.8f;
        l.drag = 0.3f;
        l.startSize = 0.3f;
        l.endSize = 1.5f;
        l.startColor = Color(0.5f, 0.46f, 0.4f, 0.7f);
        l.endColor = Color(0.56f, 0.53f, 0.48f, 0.0f);
    } else { // smoke
        l.rate = 18;
        l.duration = 1.0f;
        l.lifeMin = 1.5f;
        l.lifeMax = 2.4f;
        l.speedMin = 0.5f;
        l.speedMax = 1.2f;
        l.spread = 0.35f;
        l.gravity = -0.3f;
        l.drag = 0.6f;
        l.startSize = 0.3f;
        l.endSize = 1.6f;
        l.startColor = Color(0.45f, 0.43f, 0.4f, 0.6f);
        l.endColor = Color(0.62f, 0.6f, 0.57f, 0.0f);
    }
    return l;
}

const ParticleSystem::Look& ParticleSystem::look() const {
    if (lookPreset_ != preset) {
        look_ = lookOf(preset);
        lookPreset_ = preset;
    }
    return look_;
}

void ParticleSystem::awake() {
    particles_.reserve(std::size_t(std::clamp(maxParticles, 1, kMaxParticles)));
    // Effects have their own generator so they never shift the game's random numbers.
    // Seeded from what the run decides (name, frame, place), never from addresses,
    // so the same race looks the same every time it is played.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 16777619u;
    };
    for (char c : gameObject()->name()) mix(std::uint8_t(c));
    mix(std::uint32_t(world().time().frameCount));
    const Vec3 at = gameObject()->transform().position();
    for (float f : {at.x, at.y, at.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    }
    rng_ ^= h;
}

// At start rather than awake, so code that adds the system can set it up first.
void ParticleSystem::start() {
    hasStarted_ = true;
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
    if (hasStarted_ && playOnAwake) play();
}

void ParticleSystem::onDisable() {
    clear();
}

float ParticleSystem::random01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::play() {
    emitting_ = true;
    elapsed_ = 0.0f;
    emitted_ = 0.0f;
    const Look& l = look();
    if (l.burst > 0) emit(clampToInt(std::nearbyint(double(l.burst) * double(rateScale))));
}

void ParticleSystem::stop() {
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
    emitting_ = false;
}

void ParticleSystem::emit(int n) {
    const Look& l = look();
    n = std::min(n, std::max(0, maxParticles - int(particles_.size())));
    for (int i = 0; i < n; ++i)
        spawn(l, random01() < l.smokeShare);
}

void ParticleSystem::spawn(const Look& l, bool smoke) {
    if (int(particles_.size()) >= maxParticles || !gameObject()) return;
    const Transform& t = gameObject()->transform();
    Particle p;
    p.position = t.position();
    // A direction within the spread cone around the object's up axis.
    float cosMax = 1.0f - 2.0f * clamp01(l.spread);
    float cz = cosMax + (1.0f - cosMax) * random01();
    float a = random01() * 2.0f * kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
    Vec3 dir = t.rotation() * Vec3(r * std::cos(a), cz, r * std::sin(a));
    float speed = (l.speedMin + (l.speedMax - l.speedMin) * random01()) * speedScale;
    p.velocity = dir * speed * (smoke ? 0.35f : 1.0f);
    p.life = l.lifeMin + (l.lifeMax - l.lifeMin) * random01();
    if (smoke) p.life *= 1.8f;
    p.size = 0.75f + 0.5f * random01();
    p.additive = l.additive && !smoke;
    particles_.push_back(p);
}

void ParticleSystem::update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0.0f) return;
    const Look& l = look();
    // Age and move; dead particles are swapped out, so the order is not kept.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= l.gravity * dt * (p.additive ? 1.0f : 0.6f);
        p.velocity /= 1.0f + l.drag * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    elapsed_ += dt;
    float length = duration > 0.0f ? duration : l.duration;
    if (l.rate > 0.0f) {
        emitted_ += l.rate * rateScale * dt;
        // Never more spawns a frame than the pool can take, whatever a script set the rate to.
        const float room = float(std::max(0, maxParticles - int(particles_.size())));
        if (emitted_ > room + 1.0f) emitted_ = room + 1.0f;
        while (emitted_ >= 1.0f) {
            spawn(l, random01() < l.smokeShare);
            emitted_ -= 1.0f;
        }
    }
    if (elapsed_ >= length) {
        if (loop) {
            elapsed_ = 0.0f;
            if (l.burst > 0) emit(clampToInt(std::nearbyint(double(l.burst) * double(rateScale))));
        } else {
            emitting_ = false;
        }
    }
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const Look& l = look();
    float t = clamp01(p.age / p.life);
    // An explosion's dark puffs use the smoke colours; everything else the main ones.
    bool puff = !p.additive && l.smokeShare > 0.0f;
    return (puff ? lerp(l.smokeStart, l.smokeEnd, t) : lerp(l.startColor, l.endColor, t)) * tint;
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const Look& l = look();
    float t = clamp01(p.age / p.life);
    return (l.startSize + (l.endSize - l.startSize) * t) * p.size * sizeScale;
}

DL_COMPONENT(ParticleSystem) {
    b.field("preset", &ParticleSystem::preset)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration).range(0.0, 3600.0)
        .field("rateScale", &ParticleSystem::rateScale).range(0.0, 100.0)
        .field("sizeScale", &ParticleSystem::sizeScale)
        .field("speedScale", &ParticleSystem::speedScale)
        .field("tint", &ParticleSystem::tint)
        .field("maxParticles", &ParticleSystem::maxParticles).range(0.0, double(ParticleSystem::kMaxParticles))
        .property<bool>(
            "isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); },
            [](ParticleSystem&, const bool&) {})
        .op("play", &ParticleSystem::play)
        .op("stop", &ParticleSystem::stop)
        .op("clear", &ParticleSystem::clear)
        .op("emit", &ParticleSystem::emit);
}

} // namespace dl
