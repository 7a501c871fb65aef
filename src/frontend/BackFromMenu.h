#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Garage entry routing: a race's menu and next-level buttons open the level list directly.
class BackFromMenu : public Component {
public:
    Ref<GameObject> bikeSelectionModel;  // the preview models
    Ref<GameObject> bikeSelectionCanvas; // the store's wizard canvas
    Ref<GameObject> levelSelection;      // the level list view

    void start() override;
};

} // namespace dl
