#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The rider mesh of a rider figure ("biker-v3"). The figure's visible pieces
// hang on its bones so that clips move them; this object stands for all of
// them: hiding it hides the pieces, and a texture given to it goes to the
// pieces that wear the outfit.
class riderSkin : public Component {
public:
    std::vector<Ref<GameObject>> parts;       // every visible piece
    std::vector<Ref<GameObject>> outfitParts; // the pieces that wear the outfit texture
    std::string texture;                      // outfit texture; "" keeps the pieces' own

    void setTexture(const std::string& name);

    void onEnable() override;
    void onDisable() override;

private:
    void showParts(bool shown);
};

} // namespace dl
