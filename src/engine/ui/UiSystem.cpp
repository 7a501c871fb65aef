/*
 * Lays out the active canvases into a flat list of nodes, then uses that list for hit tests,
 * pointer events and drawing. visit appends a parent before its children, so walking nodes_
 * forward draws back to front and walking it backward finds the topmost hit. processInput follows
 * touches from press to release through presses_, and buildRenderList lays out again before
 * drawing. Nodes hold raw pointers and their indices can change with every layout, so after a
 * handler has run, ensureLayout must come before the next lookup.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Reflection.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace dl {

// These are starting capacities that spare early reallocations, not limits; the vectors still grow
// past them.
UiSystem::UiSystem(World& world) : world_(world) {
    canvases_.reserve(32);
    order_.reserve(32);
    holds_.reserve(8);
    nodes_.reserve(512);
    presses_.reserve(Input::kMaxTouches + 2);
    labels_.reserve(32);
    labelChars_.reserve(2048);
}

UiSystem::~UiSystem() = default;

// Only the height counts: a 1080 pixel high screen gives 1.5 whatever its width.
float UiSystem::scale() const {
    return float(world_.screenHeight()) / kReferenceHeight;
}

Rect UiSystem::screenRect() const {
    return Rect{0.0f, 0.0f, float(world_.screenWidth()), float(world_.screenHeight())};
}

// ---------------------------------------------------------------- registration

void UiSystem::addCanvas(Canvas* c) {
    // Adding a canvas twice keeps its first place, which decides the draw order among equal
    // sortOrders.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    stale_ = true;
}

void UiSystem::removeCanvas(Canvas* c) {
    // Erasing this way keeps the remaining canvases in activation order.
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    stale_ = true;
}

void UiSystem::addHoldButton(HoldButton* h) {
    if (std::find(holds_.begin(), holds_.end(), h) == holds_.end()) holds_.push_back(h);
}

void UiSystem::removeHoldButton(HoldButton* h) {
    holds_.erase(std::remove(holds_.begin(), holds_.end(), h), holds_.end());
}

// ---------------------------------------------------------------- layout

Rect UiSystem::place(const GameObject* o, const UIRect* ur, const Rect& parent, float scale) {
    Rect r = parent;
    Vec2 pivot(0.5f, 0.5f);
    if (ur) {
        r = ur->place(parent, scale);
        pivot = ur->pivot;
    }
    // An object's scale grows or shrinks its rect around the pivot, for pops and pulses.
    Vec3 s = o->transform().localScale();
    if (s.x != 1.0f || s.y != 1.0f) {
        // The pivot point stays fixed. With r.x 100, r.w 200, pivot 0.5 and scale 0.5, px is 200,
        // w is 100 and the new x is 150. A negative scale counts as 0 and collapses the rect onto
        // the pivot.
        float px = r.x + pivot.x * r.w, py = r.y + pivot.y * r.h;
        float w = r.w * std::max(0.0f, s.x), h = r.h * std::max(0.0f, s.y);
        r = Rect{px - pivot.x * w, py - pivot.y * h, w, h};
    }
    return r;
}

bool UiSystem::rootCanvas(const Canvas* c) const {
    // A canvas under another active canvas is laid out as part of that one.
    for (const GameObject* p = c->gameObject()->parent(); p; p = p->parent())
        if (const Canvas* pc = p->getComponent<Canvas>(); pc && pc->isActiveAndEnabled()) return false;
    return true;
}

// The first component of each type pays for a dynamic_cast and its answer is cached in
// widgetTypes_, misses included. Components without type info are cast every time, as there is no
// key to store them under.
UiWidget* UiSystem::widget(Component* c) {
    const TypeInfo* t = c->typeInfo();
    if (!t) return dynamic_cast<UiWidget*>(c);
    for (const auto& [type, isWidget] : widgetTypes_)
        if (type == t) return isWidget ? static_cast<UiWidget*>(c) : nullptr;
    auto* w = dynamic_cast<UiWidget*>(c);
    widgetTypes_.emplace_back(t, w != nullptr);
    return w;
}

// Adds one node for the object, even if it has no widgets, then recurses into its children. An
// inactive object cuts off its whole subtree. If an object has two enabled widgets of one kind,
// the later one wins.
void UiSystem::visit(GameObject* o, const Rect& parent, int handler, float scale) {
    if (!o->activeInHierarchy()) return;
    Node n;
    n.object = o;
    const UIRect* ur = nullptr;
    for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        UiWidget* w = widget(c.get());
        if (!w) continue;
        switch (w->uiKind()) {
        case UiKind::Rect:
            ur = static_cast<UIRect*>(w);
            break;
        case UiKind::Panel:
            n.panel = static_cast<Panel*>(w);
            break;
        case UiKind::Image:
            n.image = static_cast<Image*>(w);
            break;
        case UiKind::Text:
            n.text = static_cast<Text*>(w);
            break;
        case UiKind::Button:
            n.button = static_cast<Button*>(w);
            break;
        case UiKind::Slider:
            n.slider = static_cast<Slider*>(w);
            break;
        case UiKind::HoldButton:
            n.hold = static_cast<HoldButton*>(w);
            break;
        default:
            break;
        }
    }
    n.rect = place(o, ur, parent, scale);
    int index = int(nodes_.size());
    // An interactive object handles its own hits; any other inherits the nearest interactive
    // ancestor, or -1. This lets an icon inside a button press the button.
    n.handler = (n.button || n.slider || n.hold) ? index : handler;
    nodes_.push_back(n);
    const Rect rect = n.rect;
    const int h = n.handler;
    for (GameObject* child : o->children())
        visit(child, rect, h, scale);
}

void UiSystem::layout() {
    nodes_.clear();
    order_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && rootCanvas(c)) order_.push_back(c);
    // Insertion sort: stable, and there are only a handful.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        Canvas* c = order_[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders as they were: sortOrders 5, 0, 5 become 0, 5,
        // 5 with the two fives still in activation order.
        while (j > 0 && order_[j - 1]->sortOrder > c->sortOrder) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = c;
    }
    const float s = scale();
    const Rect screen = screenRect();
    for (Canvas* c : order_)
        visit(c->gameObject(), screen, -1, s);
    // The three values recorded here are what ensureLayout compares, so they must be updated on
    // every layout.
    stale_ = false;
    laidOutVersion_ = world_.structureVersion();
    laidOutFrame_ = std::uint64_t(world_.time().frameCount);
}

// Moving a rect or changing a scale does not trigger a new layout here by itself; code that needs
// such changes at once calls layout directly.
void UiSystem::ensureLayout() {
    if (stale_ || laidOutVersion_ != world_.structureVersion() ||
        laidOutFrame_ != std::uint64_t(world_.time().frameCount))
        layout();
}

// Climbs the parent chain instead of reading nodes_, so it needs no layout and uses the rects as
// they are now. The outermost active canvas is placed on the screen and everything below it inside
// its parent.
bool UiSystem::rectOf(const GameObject* o, Rect& out) const {
    if (!o || !o->activeInHierarchy()) return false;
    Rect parent;
    if (o->parent() && rectOf(o->parent(), parent)) {
        out = place(o, o->getComponent<UIRect>(), parent, scale());
        return true;
    }
    // Reached only when no ancestor could be placed, so this canvas is the root.
    if (const Canvas* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
        out = place(o, o->getComponent<UIRect>(), screenRect(), scale());
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- pointers

int UiSystem::hitNode(Vec2 pos) const {
    // Later nodes are drawn on top, so the search runs from the end. Text is not a target by
    // itself and lets the pointer through.
    for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[std::size_t(i)];
        if (!n.rect.contains(pos.x, pos.y)) continue;
        bool target = (n.panel && n.panel->raycastTarget) || (n.image && n.image->raycastTarget) ||
                      n.button || n.slider || n.hold;
        if (target) return i;
    }
    return -1;
}

int UiSystem::targetNode(Vec2 pos) const {
    int hit = hitNode(pos);
    if (hit < 0) return -1;
    int h = nodes_[std::size_t(hit)].handler;
    // A target without a handler is returned itself, so a plain panel still blocks what lies under
    // it.
    return h >= 0 ? h : hit;
}

// Finds an object again after a new layout, when an index kept from before may point elsewhere; -1
// when the object is no longer laid out.
int UiSystem::nodeOf(const GameObject* o) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].object == o) return int(i);
    return -1;
}

GameObject* UiSystem::hitTest(Vec2 pos) {
    ensureLayout();
    int t = targetNode(pos);
    return t >= 0 ? nodes_[std::size_t(t)].object : nullptr;
}

void UiSystem::sendPointer(GameObject* target, const Touch& t, Vec2 pos, bool down) {
    PointerEvent e{t.id, pos};
    const auto& comps = target->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Checked just before each call, so a component that an earlier handler disabled gets no
        // event.
        if (!c->isActiveAndEnabled()) continue;
        if (down)
            c->onPointerDown(e);
        else
            c->onPointerUp(e);
    }
    stale_ = true; // the handlers may have changed anything
}

// Resets the on-screen holds, walks each touch through press, drag and release, then derives the
// visible button and hold states from the touches that remain. Handlers run in the middle and may
// change the UI, which is why layouts and weak references are checked again between steps.
void UiSystem::processInput() {
    Input& in = world_.input();
    // Holds are rebuilt from nothing each frame, so a lifted finger needs no release step. Only
    // the Screen source is cleared.
    in.clearHoldButtons(HoldSource::Screen);
    for (HoldButton* h : holds_)
        h->held_ = false;
    const int touches = in.touchCount();
    if (canvases_.empty()) {
        presses_.clear();
        buttonStates_ = false;
        return;
    }
    // Without pointers there is nothing to hand out; queries lay out on demand.
    if (touches == 0 && presses_.empty() && !in.pointerPresent() && !buttonStates_) return;

    layout();
    const float height = float(world_.screenHeight());
    for (int i = 0; i < touches; ++i) {
        const Touch t = in.touch(i); // a copy: handlers may write input
        // Input measures y from the bottom and the UI from the top: on a 720 pixel high screen, y
        // 700 becomes 20.
        const Vec2 pos(t.position.x, height - t.position.y);
        auto press =
            std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.touchId == t.id; });
        const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (t.phase == TouchPhase::Began && press == presses_.end()) {
            ensureLayout();
            int target = targetNode(pos);
            GameObject* o = target >= 0 ? nodes_[std::size_t(target)].object : nullptr;
            // A touch that hits nothing is recorded too, with an empty target, so it cannot press
            // a button by sliding onto it later.
            presses_.push_back(Press{t.id, Ref<GameObject>(o)});
            if (o) {
                // Handlers may load a scene on the spot; hold what follows weakly.
                Ref<Slider> slider(nodes_[std::size_t(target)].slider);
                // Copied before the handlers run, because a layout started by one of them rebuilds
                // nodes_.
                Rect rect = nodes_[std::size_t(target)].rect;
                sendPointer(o, t, pos, true);
                if (Slider* s = slider.get(); s && s->isActiveAndEnabled()) s->dragTo(pos.x, rect);
            }
        } else if (press != presses_.end() && !ending) {
            GameObject* o = press->target.get();
            // The drag stays with the slider that was pressed even when the finger leaves its
            // rect; dragTo clamps the position to the track.
            if (o && t.phase == TouchPhase::Moved && o->activeInHierarchy()) {
                ensureLayout();
                int n = nodeOf(o);
                if (n >= 0)
                    if (Slider* slider = nodes_[std::size_t(n)].slider) {
                        slider->dragTo(pos.x, nodes_[std::size_t(n)].rect);
                        // onValueChanged may have altered the UI.
                        stale_ = true;
                    }
            }
        } else if (press != presses_.end() && ending) {
            // Copied because erasing the press invalidates the iterator.
            Ref<GameObject> target = press->target;
            presses_.erase(press);
            GameObject* o = target.get();
            if (o && o->activeInHierarchy()) {
                sendPointer(o, t, pos, false);
                // A canceled touch still gets its pointer-up, but never clicks.
                if (t.phase == TouchPhase::Ended) {
                    // A click is a press and a release on the same button.
                    ensureLayout();
                    int now = targetNode(pos);
                    // The target is read again because a pointer-up handler may have destroyed it.
                    if (now >= 0 && target.get() && nodes_[std::size_t(now)].object == target.get())
                        if (Button* b = nodes_[std::size_t(now)].button) b->click();
                    stale_ = true;
                }
            }
        }
    }
    // Presses whose touch vanished without an end (input cleared) are dropped.
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) {
                                      // The count is read afresh, since handlers may have changed
                                      // the input since the loop above.
                                      for (int i = 0; i < in.touchCount(); ++i)
                                          if (in.touch(i).id == p.touchId) return false;
                                      return true;
                                  }),
                   presses_.end());

    // What the screen shows now: held hold buttons, pressed and hovered buttons.
    ensureLayout();
    for (Node& n : nodes_)
        if (n.button) n.button->pressed = n.button->highlighted = false;
    buttonStates_ = false;
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        // An ended touch no longer holds or presses anything, though it is still listed this
        // frame.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const Vec2 pos(t.position.x, height - t.position.y);
        int target = targetNode(pos);
        if (target < 0) continue;
        Node& n = nodes_[std::size_t(target)];
        // No press is needed here, so a finger that slides onto the control holds it as well.
        if (n.hold) n.hold->held_ = true;
        if (n.button)
            for (const Press& p : presses_)
                if (p.touchId == t.id && p.target.get() == n.object) {
                    // Shown only while the finger is over the button it first pressed: sliding off
                    // releases the look, sliding back restores it.
                    n.button->pressed = true;
                    buttonStates_ = true;
                }
    }
    if (in.pointerPresent()) {
        Vec2 p = in.pointerPosition();
        int target = targetNode(Vec2(p.x, height - p.y));
        if (target >= 0)
            if (Button* b = nodes_[std::size_t(target)].button) {
                b->highlighted = true;
                // Keeps processInput from returning early next frame, so the highlight is cleared
                // even if the pointer has gone.
                buttonStates_ = true;
            }
    }
    // Only held buttons are written, so when two share a name, the idle one does not cancel the
    // other.
    for (HoldButton* h : holds_)
        if (h->held_) in.setHoldButton(h->buttonName, true, HoldSource::Screen);
}

// ---------------------------------------------------------------- labels

void UiSystem::beginGui() {
    labels_.clear();
    labelChars_.clear();
}

// Characters of all labels share one buffer, and each label stores an offset, which stays valid
// when the buffer grows. After "HP", the label "Score" gets first 2 and length 5.
void UiSystem::addLabel(const Rect& r, std::string_view text, float fontSize, const Color& color) {
    Label l;
    l.rect = r;
    l.first = std::uint32_t(labelChars_.size());
    l.length = std::uint32_t(text.size());
    l.fontSize = fontSize;
    l.color = color;
    labelChars_.append(text);
    labels_.push_back(l);
}

// The index is not checked, and the view lasts only until the next addLabel or beginGui.
std::string_view UiSystem::labelText(std::size_t i) const {
    return std::string_view(labelChars_).substr(labels_[i].first, labels_[i].length);
}

// ---------------------------------------------------------------- drawing

void UiSystem::buildRenderList(RenderFrame& frame) {
    // A full layout rather than ensureLayout, so rects and scales written since the last layout
    // are drawn this frame.
    layout();
    const float s = scale();
    for (const Node& n : nodes_) {
        // White leaves the colours unchanged. Only the panel and image below use the tint; text
        // keeps its own colour.
        Color tint(1.0f);
        if (n.button)
            tint = n.button->tint();
        else if (n.hold)
            tint = n.hold->tint();
        // Within one node the order is panel, image, slider, text, so text lies over its own
        // background.
        if (Panel* p = n.panel) {
            p->spriteRef.resolve(p->sprite, textures_);
            UiItem& u = frame.addRect(n.rect, p->color * tint);
            u.icon = p->spriteRef.icon;
            u.textureId = p->spriteRef.textureId;
        }
        if (Image* im = n.image) {
            im->spriteRef.resolve(im->sprite, textures_);
            UiItem& u = frame.addRect(n.rect, im->color * tint);
            u.icon = im->spriteRef.icon;
            u.textureId = im->spriteRef.textureId;
            u.fill = im->fillMode();
            // fillAmount can be written directly, past the clamp in setFillAmount.
            u.fillAmount = clamp01(im->fillAmount);
        }
        if (Slider* sl = n.slider) {
            // A slider that cannot be used is drawn at half opacity.
            Color dim = sl->interactable ? Color(1.0f) : Color(1.0f, 1.0f, 1.0f, 0.5f);
            Rect track = Slider::trackRect(n.rect);
            frame.addRect(track, sl->trackColor * dim);
            Rect fill = track;
            // The fill ends at the handle's centre: a 200 pixel track at 0.25 gets a 50 pixel
            // fill.
            fill.w = track.w * sl->normalizedValue();
            frame.addRect(fill, sl->fillColor * dim);
            frame.addIcon(sl->handleRect(n.rect), Icon::Circle, sl->handleColor * dim);
        }
        if (Text* t = n.text) {
            if (!t->text.empty()) {
                // Font sizes are in reference pixels, so 24 becomes 36 on a 1080 pixel high
                // screen.
                UiItem& u = frame.addText(t->text, n.rect, t->fontSize * s, t->color, t->align());
                u.valign = t->valign();
                u.wrap = t->wrap;
                u.bold = t->bold;
            }
        }
    }
    // Labels go last to lie over every canvas, and their font size is used as given, without the
    // screen scale.
    for (const Label& l : labels_) {
        UiItem& u = frame.addText(std::string_view(labelChars_).substr(l.first, l.length), l.rect, l.fontSize,
                                  l.color);
        u.wrap = true;
    }
}

} // namespace dl
