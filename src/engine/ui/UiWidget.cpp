/*
 * Turns a sprite name into an icon or, failing that, a texture index, repeating the lookup only
 * when the name or library changes.
 */
#include "engine/ui/UiWidget.h"

#include "engine/render/TextureLibrary.h"

namespace dl {

void SpriteRef::resolve(const std::string& name, const TextureLibrary* textures) {
    if (done_ && name == resolved_ && textures == library_) return;
    done_ = true;
    resolved_ = name;
    library_ = textures;
    icon = Icon::None;
    textureId = -1;
    if (name.empty()) return;
    icon = iconFromName(name);
    if (icon == Icon::None && textures) textureId = textures->find(name);
}

} // namespace dl
