/*
 * Passes one outfit texture name to the pieces of a rider and switches the pieces on and off with
 * this component. The reflected texture property writes through setTexture, so a loaded value
 * reaches the pieces too.
 */
#include "player/riderSkin.h"

#include "engine/core/Reflection.h"

namespace dl {

namespace {

void writeTexture(GameObject* o, const std::string& name) {
    if (!o) return;
    for (const auto& c : o->components()) {
        // Another riderSkin also has a string texture property, and setting it would call
        // setTexture again, without end if a skin listed its own object.
        if (!c->typeInfo() || dynamic_cast<riderSkin*>(c.get())) continue;
        if (const FieldInfo* f = c->typeInfo()->field("texture"); f && f->kind == FieldKind::String)
            f->set(c.get(), Json(name), o, nullptr);
    }
}

} // namespace

void riderSkin::setTexture(const std::string& name) {
    texture = name;
    if (name.empty()) return;
    for (const auto& p : outfitParts) writeTexture(p.get(), name);
}

void riderSkin::showParts(bool shown) {
    for (const auto& p : parts)
        if (GameObject* o = p.get()) o->setActive(shown);
}

void riderSkin::onEnable() { showParts(true); }

void riderSkin::onDisable() { showParts(false); }

DL_COMPONENT(riderSkin) {
    b.field("parts", &riderSkin::parts)
        .field("outfitParts", &riderSkin::outfitParts)
        .property<std::string>(
            "texture", [](const riderSkin& s) { return s.texture; },
            [](riderSkin& s, const std::string& v) { s.setTexture(v); });
}

} // namespace dl
