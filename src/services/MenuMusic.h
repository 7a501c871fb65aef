#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace dl {

class AudioSource;

// The run-long background music on "AdAndMusic": plays while "MusicOff" is 0,
// except in the scenes that bring their own (the race), so two tracks never
// overlap. Checked on every scene change and when the music switch calls refresh.
class MenuMusic : public Component {
public:
    std::vector<std::string> quietScenes{"desert"};

    void update() override;
    void refresh();

private:
    std::uint64_t seenLoad_ = ~0ull;
};

} // namespace dl
