/*
 * Ages a text, lifts it at riseSpeed in game time and asks for its object's destruction once its
 * lifetime is reached. onGUI() projects the current position through the MainCamera's Camera and
 * draws there, or draws nothing without one.
 */
#include "player/floatingScore.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Gui.h"

namespace dl {

void floatingScore::update() {
    const float dt = engine().time().deltaTime;
    age += dt;
    transform().translate(Vec3(0.0f, riseSpeed * dt, 0.0f), true);
    if (age >= lifetime) engine().destroy(gameObject());
}

void floatingScore::onGUI() {
    Engine& e = engine();
    GameObject* camObject = e.findWithTag("MainCamera");
    const Camera* cam = camObject ? camObject->getComponent<Camera>() : nullptr;
    if (!cam) return;
    const int W = e.screenWidth(), H = e.screenHeight();
    const Vec3 p = cam->worldToScreenPoint(transform().position(), W, H);
    if (p.z <= 0.0f) return; // behind the camera
    Color c = color;
    // Opacity falls linearly: age 0.3 of a 1.2 lifetime leaves 0.75 of the colour's alpha. A
    // lifetime of zero or less divides by 1 instead.
    c.w *= clamp01(1.0f - age / (lifetime > 0.0f ? lifetime : 1.0f));
    const float w = fontSize * 4.0f, h = fontSize * 1.4f;
    // The projected y is flipped against the screen height, and half the box is subtracted to
    // centre it.
    guiLabel(e, Rect{p.x - w * 0.5f, float(H) - p.y - h * 0.5f, w, h}, text, fontSize, c);
}

DL_COMPONENT(floatingScore) {
    b.field("text", &floatingScore::text)
        .field("color", &floatingScore::color)
        .field("fontSize", &floatingScore::fontSize)
        .field("lifetime", &floatingScore::lifetime)
        .field("riseSpeed", &floatingScore::riseSpeed)
        .field("age", &floatingScore::age);
}

} // namespace dl
