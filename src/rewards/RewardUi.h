#pragma once
// Small panel helpers shared by the reward components; each does nothing
// when its target is missing.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace dl::reward_ui {

inline void show(const Ref<GameObject>& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}

inline void setText(const Ref<Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

// The object holding a text (a countdown's timer object).
inline void showParentOf(const Ref<Text>& t, bool on) {
    if (auto* text = t.get())
        if (auto* p = text->gameObject()->parent()) p->setActive(on);
}

} // namespace dl::reward_ui
