#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;

// Blinks the quit question's icon between two sprites every 0.5 s of real
// time, so it blinks even while the time scale is 0.
class changeQuitIcon : public Component {
public:
    Ref<Image> PPHicon;
    std::string icon1, icon2;
    float imageTimer = 0.0f;
    bool resetImage = false;

    void start() override;
    void update() override;
};

} // namespace dl
