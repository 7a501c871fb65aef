/*
 * Registers the operations of two components; ShowAdWhenReady() starts a routine that waits one
 * frame and then ends.
 */
#include "services/ShowInterstitial.h"

#include "engine/core/Reflection.h"

namespace dl {

void SimpleAdScript::ShowAdWhenReady() { startRoutine(waitOneFrame(), "ShowAdWhenReady"); }

Routine SimpleAdScript::waitOneFrame() { co_await nextFrame(); }

DL_COMPONENT(ShowInterstitial) { b.op("InterstitialAd", &ShowInterstitial::InterstitialAd); }

DL_COMPONENT(SimpleAdScript) {
    b.op("show", &SimpleAdScript::show).op("ShowAdWhenReady", &SimpleAdScript::ShowAdWhenReady);
}

} // namespace dl
