#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedState.h"

namespace dl {

class Text;

// Owner AgreementHealth: the persistent object carrying the music and the timer runner.
struct AgreementHealthShared : SharedGroup {
    Ref<GameObject> ad_Obj30SRun;
};

// The first screen: asks for the privacy agreement once per installation,
// shows the health notice for 1.5 s on every launch, then loads build index 1.
// It also creates, once per run, the object "AdAndMusic" that keeps the
// background music and the timer runner alive across every scene.
class AgreementHealth : public Component {
public:
    static constexpr const char* kPersistentName = "AdAndMusic";
    static constexpr const char* kAdTimer = "ShowCustomAd30s";
    static constexpr float kAdPeriod = 30.0f;
    static constexpr float kHealthSeconds = 1.5f;

    Ref<GameObject> m_agreeGo;
    Ref<GameObject> m_healthGo;
    Ref<Text> c_privacyText;
    std::string bGmusicClip;

    void awake() override;
    void start() override;

    void Onclick_Agree();
    void Onclick_Decline() {}
    void ShowHealthUI();
    void AddGlobalMusic();
    void ADCallNative() {}

private:
    Routine healthNotice();
    bool noticeRunning_ = false;
};

} // namespace dl
