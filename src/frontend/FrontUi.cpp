/*
 * Helpers for front-end components that accept unset references: a missing image, text, source or
 * object makes the call do nothing or return an empty result. clickSound and restoreListener obey
 * the SoundOff preference, the back-input helpers report nothing while the controls are captured,
 * and the two deep helpers recurse through an object's children.
 */
#include "frontend/FrontUi.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/input/Input.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"

namespace dl::front {

void setSprite(const Ref<Image>& image, const std::string& sprite) {
    if (Image* i = image.get()) i->sprite = sprite;
}

void setColor(const Ref<Image>& image, const Color& color) {
    if (Image* i = image.get()) i->color = color;
}

void setText(const Ref<Text>& text, const std::string& value) {
    // Skipping equal text lets callers repeat this often without setting the widget again.
    if (Text* t = text.get(); t && t->text != value) t->setText(value);
}

const std::string& textOf(const Ref<Text>& text) {
    // Static, so the returned reference stays valid when there is no Text.
    static const std::string empty;
    Text* t = text.get();
    return t ? t->text : empty;
}

bool soundOff(Engine& engine) { return engine.prefs().getInt(key::SoundOff) == 1; }

void clickSound(Engine& engine, AudioSource* source, const std::string& clip) {
    if (!source || clip.empty() || soundOff(engine)) return;
    source->playOneShot(clip);
}

void setListenerVolume(Engine& engine, float volume) {
    if (AudioBackend* a = engine.audio()) a->setListenerVolume(volume);
}

void restoreListener(Engine& engine) {
    if (!soundOff(engine)) setListenerVolume(engine, 1.0f);
}

bool backPressed(Engine& engine) {
    const Input& in = engine.input();
    // A screen holding the controls (the settings) takes its own back press.
    if (in.controlsCaptured()) return false;
    return in.backPressed() || in.padButtonDown(PadButton::B) || in.padButtonDown(PadButton::Back);
}

bool backReleased(Engine& engine) {
    const Input& in = engine.input();
    if (in.controlsCaptured()) return false;
    return in.keyUp(Key::Escape) || in.padButtonUp(PadButton::B) || in.padButtonUp(PadButton::Back);
}

Image* imageOf(GameObject* o) {
    if (!o) return nullptr;
    if (auto* i = o->getComponent<Image>()) return i;
    GameObject* c = o->child(0);
    return c ? c->getComponent<Image>() : nullptr;
}

std::string grouped(int value) {
    // Widened before negating, because the negation of the smallest int does not fit in an int.
    std::string digits = std::to_string(value < 0 ? -(long long)value : (long long)value);
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[std::size_t(i)];
        // A comma follows a digit when the digits left are a multiple of three: in 12500 that is
        // after the 2, giving 12,500. The last digit has none left and is excluded.
        if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
    }
    return value < 0 ? "-" + out : out;
}

} // namespace dl::front

#include "engine/core/Reflection.h"

namespace dl::front {

void setTextureDeep(GameObject* o, const std::string& texture) {
    if (!o) return;
    for (const auto& c : o->components()) {
        const TypeInfo* t = c->typeInfo();
        const FieldInfo* f = t ? t->field("texture") : nullptr;
        // A field called "texture" of another kind is left alone.
        if (f && f->kind == FieldKind::String) f->set(c.get(), Json(texture), o, nullptr);
    }
    for (GameObject* child : o->children()) setTextureDeep(child, texture);
}

GameObject* findDeep(GameObject* o, const std::string& name) {
    if (!o) return nullptr;
    // Depth first: a match deep under the first child wins over the second child itself.
    if (o->name() == name) return o;
    for (GameObject* c : o->children())
        if (GameObject* f = findDeep(c, name)) return f;
    return nullptr;
}

} // namespace dl::front
