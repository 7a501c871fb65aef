/*
 * Polls the profile integer on each update but rewrites the label only when the value differs;
 * first_ forces the initial write even if the stored value is -1.
 */
#include "frontend/walletLabel.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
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
