/*
 * Forwards each frame's deltaTime to the shared TimerMgr, which Instance creates on first use.
 */
#include "rewards/TimerRunCode.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "rewards/TimerMgr.h"

namespace dl {

void TimerRunCode::update() { TimerMgr::Instance(engine()).Update(engine().time().deltaTime); }

DL_COMPONENT(TimerRunCode) {}

} // namespace dl
