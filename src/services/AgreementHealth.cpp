/*
 * Runs the launch flow: awake() builds the persistent object with the timer runner and music,
 * start() picks between the agreement panel and the health notice, and the notice ends by loading
 * the next scene. Accepting the agreement stores a preference and joins the same path through
 * ShowHealthUI(). awake() and AddGlobalMusic() share the persistent object through
 * AgreementHealthShared.
 */
#include "services/AgreementHealth.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "rewards/TimerMgr.h"
#include "rewards/TimerRunCode.h"
#include "services/MenuMusic.h"
#include "services/PrivacyContent.h"

namespace dl {

void AgreementHealth::awake() {
    for (int i = 0; i < 10; ++i) log().info("0");
    Engine& e = engine();
    // Returning to this scene finds the object from the first visit, so no second timer or music
    // source is created.
    if (e.find(kPersistentName)) return;
    GameObject* keep = e.createObject(kPersistentName);
    keep->setKeepAcrossLoads(true);
    // Must be set before AddGlobalMusic(), which reads the object from the shared group and
    // returns at once if it is null.
    e.shared().get<AgreementHealthShared>().ad_Obj30SRun = keep;
    keep->addComponent<TimerRunCode>();
    AddGlobalMusic();
    TimerMgr::Instance(e).Repeated(kAdTimer, kAdPeriod, [] {});
}

void AgreementHealth::AddGlobalMusic() {
    GameObject* keep = engine().shared().get<AgreementHealthShared>().ad_Obj30SRun.get();
    if (!keep || keep->getComponent<AudioSource>()) return;
    // With no clip no AudioSource is added, so the check above still lets a later call through
    // once a clip is set.
    if (bGmusicClip.empty()) {
        log().info("bGmusicClip  is null");
        return;
    }
    auto* music = keep->addComponent<AudioSource>();
    music->setClip(bGmusicClip);
    music->setLoop(true);
    music->setVolume(0.4f);
    music->music = true; // follows the music volume of the settings
    keep->addComponent<MenuMusic>();
}

void AgreementHealth::start() {
    if (Text* t = c_privacyText.get()) t->setText(PrivacyContent::str);
    if (GameObject* o = m_agreeGo.get()) o->setActive(false);
    if (GameObject* o = m_healthGo.get()) o->setActive(false);
    // Only a stored 1 skips the panel; for other values the flow waits for Onclick_Agree().
    if (engine().prefs().getInt(key::privacyAccepted) == 1)
        ShowHealthUI();
    else if (GameObject* o = m_agreeGo.get())
        o->setActive(true);
}

void AgreementHealth::Onclick_Agree() {
    Preferences& prefs = engine().prefs();
    prefs.setInt(key::privacyAccepted, 1);
    prefs.flush();
    if (GameObject* o = m_agreeGo.get()) o->setActive(false);
    ShowHealthUI();
}

void AgreementHealth::ShowHealthUI() {
    // A second press of Accept must not stack a second countdown.
    if (noticeRunning_) return;
    noticeRunning_ = true;
    startRoutine(healthNotice(), "ShowHealthUI");
}

Routine AgreementHealth::healthNotice() {
    if (GameObject* o = m_healthGo.get()) o->setActive(true);
    co_await seconds(kHealthSeconds);
    // The panel is fetched and null-checked again because no raw pointer is held across the wait.
    if (GameObject* o = m_healthGo.get()) o->setActive(false);
    engine().scenes().loadScene(1);
}

DL_COMPONENT(AgreementHealth) {
    b.field("m_agreeGo", &AgreementHealth::m_agreeGo)
        .field("m_healthGo", &AgreementHealth::m_healthGo)
        .field("c_privacyText", &AgreementHealth::c_privacyText)
        .field("bGmusicClip", &AgreementHealth::bGmusicClip)
        .op("Onclick_Agree", &AgreementHealth::Onclick_Agree)
        .op("Onclick_Decline", &AgreementHealth::Onclick_Decline)
        .op("ShowHealthUI", &AgreementHealth::ShowHealthUI)
        .op("AddGlobalMusic", &AgreementHealth::AddGlobalMusic)
        .op("ADCallNative", &AgreementHealth::ADCallNative);
}

DL_SHARED_GROUP(AgreementHealthShared, "AgreementHealth") {
    b.field("ad_Obj30SRun", &AgreementHealthShared::ad_Obj30SRun);
}

} // namespace dl
