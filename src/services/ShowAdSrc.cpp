/*
 * Requests an interstitial through GameEntry on every enable, passing an empty argument list.
 */
#include "services/ShowAdSrc.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "services/GameEntry.h"

namespace dl {

void ShowAdSrc::onEnable() { GameEntry::Ad(engine()).ShowInterstitialAd({}); }

DL_COMPONENT(ShowAdSrc) {}

} // namespace dl
