#include "services/GameScene.h"

#include "engine/core/Reflection.h"

namespace dl {

// The desktop has no publisher play-time service, so there is no loading
// panel or log canvas to hide yet; the advertising component will take these
// two calls when it lands.
void GameScene::start() {}

DL_COMPONENT(GameScene) {}

} // namespace dl
