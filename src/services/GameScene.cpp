#include "services/GameScene.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Advertising.h"
#include "engine/services/Services.h"

namespace dl {

void GameScene::start() {
    Advertising* ads = engine().services().advertising.get();
    if (!ads) return;
    ads->showLoadingPanel(false);
    ads->enableCanvasLog(false);
}

DL_COMPONENT(GameScene) {}

} // namespace dl
