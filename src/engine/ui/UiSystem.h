#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderFrame.h"

namespace dl {

class World;
class GameObject;
class TextureLibrary;
class Canvas;
class UIRect;
class Panel;
class Image;
class Text;
class Button;
class Slider;
class HoldButton;
class UiWidget;
class Component;
struct Touch;
struct TypeInfo;

// The screen-space UI of one game: lays out the active canvases, turns the
// frame's touches into pointer events, clicks, slider drags and on-screen hold
// buttons, and hands the widgets to the renderer as the frame's UI list.
//
// Coordinates are pixels from the top-left corner of the screen. Layouts are
// authored for a 1280x720 reference screen; offsets scale with the screen
// height, anchors with the parent.
class UiSystem {
  public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    explicit UiSystem(World& world);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen pixels per reference pixel.
    float scale() const;

    // Run by the engine once the frame's input is written: hit tests every
    // touch, sends onPointerDown/onPointerUp to the object it reaches, clicks
    // buttons, drags sliders and holds the on-screen hold buttons.
    void processInput();
    // Run by the engine before onGUI: labels of the previous frame go.
    void beginGui();
    // At render time: appends every active canvas (in sortOrder) and then this
    // frame's labels to frame.ui.
    void buildRenderList(RenderFrame& frame);

    // Sprites that are not icons are looked up here by name.
    void setTextures(const TextureLibrary* textures) { textures_ = textures; }
    const TextureLibrary* textures() const { return textures_; }

    // Lays out now. Nobody needs to call it: pointers, hit tests and drawing
    // lay out first whenever the frame or the hierarchy changed since the last
    // layout, so keyboard and controller screens (no pointer at all) see the
    // same layout as the mouse does.
    void layout();
    // The rectangle of a UI object in pixels, false when it is not under an active canvas.
    bool rectOf(const GameObject* object, Rect& out) const;
    // The object a pointer at `pos` (top-left pixels) would press: the topmost
    // raycast target there, or the button, slider or hold button it belongs
    // to; null when it would reach nothing. Panels shown or hidden earlier in
    // this frame count; a rect or scale written this frame counts from the next.
    GameObject* hitTest(Vec2 pos);

    // The selection source: the button pressed last (its object), so that a
    // shared handler can tell which of its buttons called it by name.
    GameObject* currentSelected() const { return currentSelected_.get(); }
    void setCurrentSelected(GameObject* o) { currentSelected_.reset(o); }

    // Immediate-mode labels (see Gui.h).
    void addLabel(const Rect& pixelRect, std::string_view text, float fontSize, const Color& color);
    std::size_t labelCount() const { return labels_.size(); }
    std::string_view labelText(std::size_t i) const;
    Rect labelRect(std::size_t i) const { return labels_[i].rect; }

    // Widget registration, by the widgets themselves.
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    void addHoldButton(HoldButton* button);
    void removeHoldButton(HoldButton* button);

    // Objects in the last layout (for tools and benchmarks).
    std::size_t nodeCount() const { return nodes_.size(); }

  private:
    struct Node {
        GameObject* object = nullptr;
        Rect rect;
        int handler = -1; // nearest node (self or above) with a button, slider or hold button
        Panel* panel = nullptr;
        Image* image = nullptr;
        Text* text = nullptr;
        Button* button = nullptr;
        Slider* slider = nullptr;
        HoldButton* hold = nullptr;
    };
    struct Press {
        int touchId = 0;
        Ref<GameObject> target;
    };
    struct Label {
        Rect rect;
        std::uint32_t first = 0, length = 0;
        float fontSize = 0.0f;
        Color color{1.0f};
    };

    void visit(GameObject* o, const Rect& parent, int handler, float scale);
    static Rect place(const GameObject* o, const UIRect* rect, const Rect& parent, float scale);
    // The widget a component is, by its registered type (casting is dearer); null for others.
    UiWidget* widget(Component* c);
    bool rootCanvas(const Canvas* c) const;
    int hitNode(Vec2 pos) const;
    int targetNode(Vec2 pos) const;
    int nodeOf(const GameObject* o) const;
    void sendPointer(GameObject* target, const Touch& t, Vec2 pos, bool down);
    void ensureLayout();
    Rect screenRect() const;

    World& world_;
    const TextureLibrary* textures_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> order_;
    std::vector<HoldButton*> holds_;
    std::vector<Node> nodes_;
    std::vector<std::pair<const TypeInfo*, bool>> widgetTypes_; // is each registered type a widget
    std::vector<Press> presses_;
    std::vector<Label> labels_;
    std::string labelChars_;
    bool stale_ = true;         // something ran since the last layout
    std::uint64_t laidOutVersion_ = 0; // the world's structure version at the last layout
    std::uint64_t laidOutFrame_ = ~std::uint64_t(0);
    bool buttonStates_ = false; // some button shows pressed or highlighted
    Ref<GameObject> currentSelected_;
};

} // namespace dl
