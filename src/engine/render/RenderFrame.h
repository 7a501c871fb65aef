#pragma once
// Everything the renderer draws in one frame, as plain data. The engine fills
// it from the live scene; a renderer only reads it. All vectors keep their
// capacity across frames (clear() never frees), so a steady scene allocates
// nothing per frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

// Procedural UI icons, drawn by the renderer without any image file.
enum class Icon : std::uint8_t {
    None,
    Coin,
    Helmet,
    Shield,
    Boost,
    Clock,
    Ammunition,
    Missile,
    Ticket,
    Lock,
    Pause,
    Sound,
    Music,
    // Plain shapes for round buttons and gauges.
    Circle,
    Ring,
    Count
};
// "coin", "helmet", ... (case-insensitive); Icon::None when unknown.
Icon iconFromName(std::string_view name);
const char* iconName(Icon icon);

// Rectangle in pixels or in normalised units, origin at its top-left corner.
struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool empty() const { return w <= 0.0f || h <= 0.0f; }
};

enum class ClearMode : std::uint8_t { Color, DepthOnly, Nothing };

struct CameraView {
    // Pose in the scene frame (y up, z forward, x right; left-handed).
    Vec3 position{0.0f};
    Quat rotation = identityQuat();
    float fovDegrees = 60.0f; // vertical
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Fraction of the window, origin at the bottom-left as in the scene data.
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
    int depth = 0; // lower depth draws first
    ClearMode clear = ClearMode::Color;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu; // bit per layer
    // Draws into this render-target texture (TextureLibrary id) of the given
    // size instead of the window; -1 for the window.
    int targetTexture = -1;
    int targetWidth = 0, targetHeight = 0;
    bool flipHorizontal = false; // left and right swapped, as in a mirror
    bool toTexture() const { return targetTexture >= 0; }

    // World-to-view in the scene's own frame (camera looks down +z).
    Mat4 sceneView() const;
};

struct DirectionalLight {
    Vec3 direction = glm::normalize(Vec3(0.3f, -1.0f, 0.5f)); // the way the light travels
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
};

struct Fog {
    bool enabled = false;
    Color color{0.75f, 0.70f, 0.62f, 1.0f};
    float start = 60.0f;
    float end = 250.0f;
};

// A gradient from the horizon up to the zenith, with a sun disc and its glow
// where the main light comes from; drawn behind the scene by cameras that
// clear to a colour.
struct Sky {
    bool enabled = false;
    Color horizon{0.75f, 0.70f, 0.62f, 1.0f};
    Color zenith{0.30f, 0.48f, 0.75f, 1.0f};
    float sunSize = 2.0f; // angular radius of the disc, degrees
    float sunGlow = 0.5f; // brightness of the halo round it, 0 for none
};

struct Material {
    Color baseColor{1.0f};
    int textureId = -1;       // TextureLibrary id; -1 for none
    bool vertexColor = false; // multiply by the mesh's per-vertex colours (else flat)
    bool unlit = false;
    Vec2 uvScale{1.0f, 1.0f}; // texture repeats across the mesh
};

struct DrawItem {
    int meshId = -1;  // MeshLibrary id
    Mat4 model{1.0f}; // local-to-world in the scene frame
    Material material;
    int layer = 0;
    // Non-zero for geometry that never moves: the renderer may merge it into
    // static batches, matched frame to frame by this id.
    std::uint32_t staticId = 0;
    bool isStatic() const { return staticId != 0; }
};

// A soft dark blob on the ground under an object.
struct ShadowQuad {
    Vec3 position{0.0f};   // on the ground
    Vec2 size{1.0f, 1.0f}; // full extent along x and z (before yaw)
    float yawDegrees = 0.0f;
    float softness = 0.5f; // 0 hard edge .. 1 fades from the centre
    float opacity = 0.55f;
};

struct Particle {
    Vec3 position{0.0f};
    float size = 0.5f;
    Color color{1.0f};
    bool additive = false; // sparks and fire glow; smoke is blended
};

// Camera-facing glow, added to the image; lens flares raise the brightness.
struct BillboardItem {
    Vec3 position{0.0f};
    float size = 1.0f;
    Color color{1.0f};
    float brightness = 1.0f;
};

// A polyline of linePoints[first .. first + count), camera-facing ribbon.
struct LineStrip {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    float width = 0.05f;
    Color color{1.0f, 0.1f, 0.1f, 1.0f};
};

enum class FillMode : std::uint8_t { None, Horizontal, Radial };
enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Top, Middle, Bottom };

// One UI element in screen pixels, top-left origin. Drawn in list order.
struct UiItem {
    enum class Kind : std::uint8_t { Rect, Text };
    Kind kind = Kind::Rect;
    Rect rect;
    Color color{1.0f};
    bool clipped = false;
    Rect clip;
    // Rect: an icon, a library texture, or plain colour when neither.
    Icon icon = Icon::None;
    int textureId = -1;
    FillMode fill = FillMode::None;
    float fillAmount = 1.0f; // horizontal grows from the left, radial clockwise from 12 o'clock
    // Text: textChars[textFirst .. textFirst + textLength).
    std::uint32_t textFirst = 0;
    std::uint32_t textLength = 0;
    float fontSize = 24.0f; // pixels
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;
    bool bold = false;
};

struct RenderFrame {
    std::vector<CameraView> cameras;
    DirectionalLight light;
    Color ambient{0.42f, 0.42f, 0.48f, 1.0f};
    Fog fog;
    Sky sky;

    std::vector<DrawItem> items;
    std::vector<ShadowQuad> shadows;
    std::vector<Particle> particles;
    std::vector<BillboardItem> billboards;
    std::vector<Vec3> linePoints;
    std::vector<LineStrip> lines;

    Color tint{0.0f}; // rgba over the 3D image; alpha 0 is off
    bool motionBlur = false;
    float motionBlurStrength = 0.6f; // share of the previous frame kept, 0..0.95

    std::vector<UiItem> ui;
    std::string textChars;

    RenderFrame() { reserve(); }

    void reserve(std::size_t items_ = 1024, std::size_t effects = 1024, std::size_t uiItems = 512) {
        cameras.reserve(8);
        items.reserve(items_);
        shadows.reserve(effects / 2);
        particles.reserve(effects * 2);
        billboards.reserve(64);
        linePoints.reserve(256);
        lines.reserve(32);
        ui.reserve(uiItems);
        textChars.reserve(uiItems * 16);
    }

    // Empties every list, keeping capacity; light, fog and ambient stay as set.
    void clear() {
        cameras.clear();
        items.clear();
        shadows.clear();
        particles.clear();
        billboards.clear();
        linePoints.clear();
        lines.clear();
        ui.clear();
        textChars.clear();
        tint = Color(0.0f);
        motionBlur = false;
    }

    // Helpers that keep the index bookkeeping in one place.
    void addLine(const Vec3* points, std::size_t n, float width, const Color& color) {
        LineStrip s;
        s.first = std::uint32_t(linePoints.size());
        s.count = std::uint32_t(n);
        s.width = width;
        s.color = color;
        linePoints.insert(linePoints.end(), points, points + n);
        lines.push_back(s);
    }
    UiItem& addRect(const Rect& r, const Color& c) {
        UiItem& u = ui.emplace_back();
        u.kind = UiItem::Kind::Rect;
        u.rect = r;
        u.color = c;
        return u;
    }
    UiItem& addIcon(const Rect& r, Icon icon, const Color& c = Color(1.0f)) {
        UiItem& u = addRect(r, c);
        u.icon = icon;
        return u;
    }
    UiItem& addText(std::string_view text, const Rect& r, float fontSize, const Color& c,
                    TextAlign align = TextAlign::Left) {
        UiItem& u = ui.emplace_back();
        u.kind = UiItem::Kind::Text;
        u.rect = r;
        u.color = c;
        u.fontSize = fontSize;
        u.align = align;
        u.textFirst = std::uint32_t(textChars.size());
        u.textLength = std::uint32_t(text.size());
        textChars.append(text);
        return u;
    }
    std::string_view text(const UiItem& u) const {
        return std::string_view(textChars).substr(u.textFirst, u.textLength);
    }
};

} // namespace dl
