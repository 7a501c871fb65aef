#include "frontend/ButtonActiveSet.h"

#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "frontend/FrontendShared.h"

namespace dl {

void ButtonActiveSet::update() {
    auto* canvas = gameObject()->getComponent<Canvas>();
    GameObject* flow = activeObjFlow.get();
    bool on = flow && flow->activeSelf();
    if (canvas && canvas->enabled() != on) canvas->setEnabled(on);
}

DL_COMPONENT(ButtonActiveSet) { b.field("activeObjFlow", &ButtonActiveSet::activeObjFlow); }

} // namespace dl
