#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace dl {

// Older placement markers kept for the scenes that still carry them; they
// ask for nothing.
class ShowInterstitial : public Component {
public:
    void start() override { invoke("InterstitialAd", 0.35f); }
    void InterstitialAd() {}
};

class SimpleAdScript : public Component {
public:
    void start() override {}
    void show() {}
    void ShowAdWhenReady();

private:
    Routine waitOneFrame();
};

} // namespace dl
