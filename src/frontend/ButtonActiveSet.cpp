/*
 * Copies the active flag of one object onto the Canvas beside this component every frame, writing
 * only on a change.
 */
#include "frontend/ButtonActiveSet.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "frontend/FrontendShared.h"

namespace dl {

void ButtonActiveSet::update() {
    auto* canvas = gameObject()->getComponent<Canvas>();
    GameObject* flow = activeObjFlow.get();
    // A null reference counts as inactive, so the canvas is then hidden.
    bool on = flow && flow->activeSelf();
    if (canvas && canvas->enabled() != on) canvas->setEnabled(on);
}

DL_COMPONENT(ButtonActiveSet) { b.field("activeObjFlow", &ButtonActiveSet::activeObjFlow); }

} // namespace dl
