#pragma once
// Small helpers the front-end components share: showing objects, faces and
// tints of images, the click sound and the back input.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;
class Image;
class Text;
class AudioSource;

namespace front {

inline void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
inline bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}
void setSprite(const Ref<Image>& image, const std::string& sprite);
void setColor(const Ref<Image>& image, const Color& color);
void setText(const Ref<Text>& text, const std::string& value);
const std::string& textOf(const Ref<Text>& text);

bool soundOff(Engine& engine);
// Unless "SoundOff" is 1, plays `clip` once through `source`.
void clickSound(Engine& engine, AudioSource* source, const std::string& clip);
void setListenerVolume(Engine& engine, float volume);
// Listener volume 1 unless the sound is off (the panels' closing rule).
void restoreListener(Engine& engine);

// The back key this frame: Escape, or a controller's B or Back button.
bool backPressed(Engine& engine);
// Released this frame (the mission map acts on the release).
bool backReleased(Engine& engine);

// The image on a button object, or on its first child when the button has none.
Image* imageOf(GameObject* o);

// Text as a decimal number with thousands separators ("12,500").
std::string grouped(int value);

} // namespace front
} // namespace dl

namespace dl::front {
// Gives `texture` to every component with a "texture" field on `o` and below.
void setTextureDeep(GameObject* o, const std::string& texture);
// The first object named `name` at or below `o`, inactive ones included.
GameObject* findDeep(GameObject* o, const std::string& name);
} // namespace dl::front
