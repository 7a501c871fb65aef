#include "frontend/walletLabel.h"

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Reflection.h"
#include "engine/Text.h"
#include "frontend/FrontUi.h"

namespace dl {

void walletLabel::update() {
    int v = engine().prefs().getInt(profileKey);
    if (!first_ && v == shown_) return;
    first_ = false;
    shown_ = v;
    front::setText(label, front::grouped(v));
}

DL_COMPONENT(walletLabel) { b.field("profileKey", &walletLabel::profileKey).field("label", &walletLabel::label); }

} // namespace dl
