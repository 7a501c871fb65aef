/*
 * Moves an object along recorded samples by race time. setTrack loads the samples and rewinds;
 * update then advances a cursor that only goes forward and blends the samples on either side of
 * the current time.
 */
#include "replay/ghostRider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

void ghostRider::setTrack(std::vector<float> samples, double start) {
    track_ = std::move(samples);
    // Drops an incomplete last sample: 20 floats become 16, or two samples.
    track_.resize(track_.size() / 8 * 8);
    sampleCount = int(track_.size() / 8);
    raceStart = start;
    at_ = 0;
    playing = sampleCount > 0;
}

void ghostRider::update() {
    if (!playing) return;
    const float t = float(engine().time().time - raceStart);
    const std::size_t n = track_.size() / 8;
    while (at_ + 1 < n && track_[(at_ + 1) * 8] <= t) ++at_;
    const float* a = &track_[at_ * 8];
    Vec3 p(a[1], a[2], a[3]);
    // The sample stores w last, but Quat takes it first.
    Quat q(a[7], a[4], a[5], a[6]);
    if (at_ + 1 < n) {
        const float* b = a + 8;
        const float span = b[0] - a[0];
        // Between samples at 1.0 and 1.1, t = 1.05 gives about 0.5; equal times give 0 instead of
        // dividing by zero.
        const float k = span > 0.0f ? std::clamp((t - a[0]) / span, 0.0f, 1.0f) : 0.0f;
        p = glm::mix(p, Vec3(b[1], b[2], b[3]), k);
        q = glm::slerp(q, Quat(b[7], b[4], b[5], b[6]), k);
    } else if (t > a[0] + 1.0f) {
        // The best run ended here: the ghost fades out of the race.
        playing = false;
        gameObject()->setActive(false);
        return;
    }
    gameObject()->transform().setPositionAndRotation(p, glm::normalize(q));
}

DL_COMPONENT(ghostRider) {
    b.field("playing", &ghostRider::playing).field("sampleCount", &ghostRider::sampleCount);
}

} // namespace dl
