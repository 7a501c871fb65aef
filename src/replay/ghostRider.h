#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

namespace dl {

// The translucent ghost of a level's best run. It only moves itself along the
// recorded track (position and rotation every 0.1 s of race time, eased in
// between) and has no collider, trigger, sound or script, so nothing in the
// race can meet it. Created by RaceRecorder when the "ghostRider" setting is on.
class ghostRider : public Component {
public:
    bool playing = false; // a track is loaded and not yet at its end
    int sampleCount = 0;
    double raceStart = 0.0; // game time at the start of the race's first frame

    // Samples of 8 floats: t, x, y, z, qx, qy, qz, qw.
    void setTrack(std::vector<float> samples, double start);
    void update() override;

private:
    std::vector<float> track_;
    std::size_t at_ = 0;
};

} // namespace dl
