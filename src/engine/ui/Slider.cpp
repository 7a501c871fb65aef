/*
 * Converts between a slider's value, its 0 to 1 position and pixels. dragTo inverts the mapping
 * handleRect uses, since both go through trackRect, so within the track the handle's centre lands
 * under the pointer.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace dl {

// Reversed limits are ordered before clamping; NaN or an infinity becomes the lower limit.
void Slider::setValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::isfinite(v) ? clampf(v, lo, hi) : lo;
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // Equal limits would divide by zero.
    if (std::fabs(span) < 1e-12f) return 0.0f;
    return clamp01((value - minValue) / span);
}

Rect Slider::trackRect(const Rect& r) {
    // The handle overhangs the ends by half its width, so the track is inset.
    float inset = r.h * 0.5f;
    float th = r.h * 0.36f;
    return Rect{r.x + inset, r.y + (r.h - th) * 0.5f, std::max(0.0f, r.w - 2.0f * inset), th};
}

Rect Slider::handleRect(const Rect& r) const {
    Rect t = trackRect(r);
    float cx = t.x + t.w * normalizedValue();
    return Rect{cx - r.h * 0.5f, r.y, r.h, r.h};
}

bool Slider::dragTo(float x, const Rect& rect) {
    if (!interactable) return false;
    Rect t = trackRect(rect);
    // With rect.x 0, w 250 and h 50 the track spans 25 to 225, so x 125 gives 0.5.
    float f = t.w > 0.0f ? clamp01((x - t.x) / t.w) : 0.0f;
    float before = value;
    setValue(minValue + (maxValue - minValue) * f);
    // A drag that leaves the value unchanged stays silent.
    if (value == before) return false;
    onValueChanged.invoke();
    return true;
}

DL_COMPONENT(Slider) {
    b.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("interactable", &Slider::interactable)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor);
}

} // namespace dl
