/*
 * Draws a Dear ImGui overlay with frame timings, the object tree and an inspector that edits the
 * running engine. init() just stores the window and GL context; the first visible draw() calls
 * start(), which creates the ImGui context and its SDL and OpenGL backends. handleEvent() passes
 * input on and tells the caller whether the overlay wants it. A click in the tree sets selected_,
 * which the inspector reads to show the transform and components. Edits are applied at once,
 * through setters and the reflected fields.
 */
#include "platform/sdl/DevOverlay.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl.h"
#include "platform/sdl/ImGuiFontBuilder.h"

namespace dl {

DevOverlay::~DevOverlay() {
    shutdown();
}

bool DevOverlay::init(SDL_Window* window, void* glContext) {
    window_ = window;
    glContext_ = glContext;
    return window != nullptr;
}

// Each failure undoes the steps before it in reverse order and leaves ready_ false, so shutdown()
// has nothing to do afterwards.
bool DevOverlay::start() {
    if (ready_) return true;
    if (failed_ || !window_) return false;
    failed_ = true; // until it worked: a failed start is not retried every frame
    SDL_Window* window = window_;
    void* glContext = glContext_;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in whatever folder the game was started from
    ImGui::StyleColorsDark();
    if (!ImGuiFontBuilder::install(io.Fonts, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 15.0f)) {
        log().warn("overlay: the DejaVu Sans font is missing");
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    ready_ = true;
    failed_ = false;
    return true;
}

// The backends go before the context they are registered with. The OpenGL one deletes GL objects,
// so the GL context must still exist when this runs, also when it is the destructor that calls it.
// A second call does nothing.
void DevOverlay::shutdown() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

// True means the overlay wants the event and the game should not act on it. A hidden or unstarted
// overlay takes nothing.
bool DevOverlay::handleEvent(const SDL_Event& e) {
    if (!ready_ || !visible_) return false;
    // ImGui sees the event whatever the answer. The capture flags are worked out in NewFrame(), so
    // they describe the last drawn frame.
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void DevOverlay::drawTree(GameObject* o) {
    // The labels below are the same for every object, so the pointer tells their widgets apart.
    // PushID and PopID have to balance through the recursion.
    ImGui::PushID(o);
    bool active = o->activeSelf();
    if (ImGui::Checkbox("##active", &active)) o->setActive(active);
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == o) flags |= ImGuiTreeNodeFlags_Selected;
    // The checkbox has already applied its change, so this test and the one before PopStyleColor
    // agree and the style stack stays balanced.
    if (!o->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    // The name goes through "%s" so that a percent sign in it is not read as a format.
    bool open = ImGui::TreeNodeEx("node", flags, "%s", o->name().c_str());
    if (!o->activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow just opens or closes the node and leaves the selection as it was.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_.reset(o);
    // TreeNodeEx pushes a level only when it returns true, so TreePop belongs inside this branch.
    if (open) {
        for (std::size_t i = 0; i < o->childCount(); ++i)
            drawTree(o->child(i));
        ImGui::TreePop();
    }
    ImGui::PopID();
}

namespace {

// Reads a field's value as floats; false when it is not numbers.
bool floats(const Json& j, float* out, int n) {
    // A single value is a bare number; anything longer must be an array of exactly n numbers. On
    // false, `out` may be partly written.
    if (n == 1) {
        if (!j.is_number()) return false;
        out[0] = j.get<float>();
        return true;
    }
    if (!j.is_array() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[std::size_t(i)].is_number()) return false;
        out[i] = j[std::size_t(i)].get<float>();
    }
    return true;
}

// Leaving out the first letter matches both "color" and "baseColor", in either spelling; "tint"
// has to be the whole name.
bool looksLikeColour(const std::string& name) {
    return name.find("olor") != std::string::npos || name.find("olour") != std::string::npos ||
           name == "tint";
}

} // namespace

void DevOverlay::drawComponent(Component* c, int index) {
    const TypeInfo* type = c->typeInfo();
    // Two components of one type have the same header text, so the index keeps their widgets
    // apart.
    ImGui::PushID(index);
    bool enabled = c->enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c->setEnabled(enabled);
    ImGui::SameLine();
    bool open = ImGui::CollapsingHeader(type ? type->name.c_str() : "(unregistered component)",
                                        ImGuiTreeNodeFlags_DefaultOpen);
    if (open && type) {
        GameObject* owner = c->gameObject();
        // Fields are read afresh each frame and written back when a widget reports an edit. set()
        // returns an error text, empty on success, which is logged below.
        for (const FieldInfo& f : type->fields) {
            ImGui::PushID(f.name.c_str());
            Json v = f.get(c);
            std::string err;
            float num[4];
            switch (f.kind) {
            case FieldKind::Bool: {
                bool b = v.is_boolean() && v.get<bool>();
                if (ImGui::Checkbox(f.name.c_str(), &b)) err = f.set(c, Json(b), owner, nullptr);
                break;
            }
            case FieldKind::Int: {
                // A value of another type shows as 0 and is left as it is until the user edits it.
                int i = v.is_number_integer() ? v.get<int>() : 0;
                if (ImGui::DragInt(f.name.c_str(), &i)) err = f.set(c, Json(i), owner, nullptr);
                break;
            }
            case FieldKind::Float:
                // When the value is not a number, no widget is drawn for the field.
                if (floats(v, num, 1) && ImGui::DragFloat(f.name.c_str(), num, 0.01f))
                    err = f.set(c, Json(num[0]), owner, nullptr);
                break;
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Vec4: {
                int n = f.kind == FieldKind::Vec2 ? 2 : f.kind == FieldKind::Vec3 ? 3 : 4;
                if (!floats(v, num, n)) break;
                // The colour editor is for four-component fields; a Vec3 with a colour name still
                // gets plain drag boxes.
                bool changed = n == 4 && looksLikeColour(f.name) ? ImGui::ColorEdit4(f.name.c_str(), num)
                               : n == 2 ? ImGui::DragFloat2(f.name.c_str(), num, 0.01f)
                               : n == 3 ? ImGui::DragFloat3(f.name.c_str(), num, 0.01f)
                                        : ImGui::DragFloat4(f.name.c_str(), num, 0.01f);
                if (changed) {
                    Json arr = Json::array();
                    for (int i = 0; i < n; ++i)
                        arr.push_back(num[i]);
                    err = f.set(c, arr, owner, nullptr);
                }
                break;
            }
            case FieldKind::String: {
                char buf[512];
                std::string s = v.is_string() ? v.get<std::string>() : std::string();
                std::snprintf(buf, sizeof buf, "%s", s.c_str());
                // Returns true on Enter, so half-typed text does not reach the component. ImGui
                // keeps its own copy while the box is being edited, so refilling buf each frame
                // does not undo the typing.
                if (ImGui::InputText(f.name.c_str(), buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue))
                    err = f.set(c, Json(std::string(buf)), owner, nullptr);
                break;
            }
            default: {
                // References, bindings and lists: edited as JSON text.
                char buf[1024];
                std::snprintf(buf, sizeof buf, "%s", v.dump().c_str());
                if (ImGui::InputText(f.name.c_str(), buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    // The last argument turns exceptions off; bad input comes back as a discarded
                    // value instead.
                    Json parsed = Json::parse(buf, nullptr, false);
                    if (parsed.is_discarded()) {
                        err = "not JSON";
                    } else {
                        // Turns an object path in the JSON into a live object by asking the
                        // engine. The simple kinds above hold no references, so they pass no
                        // resolver.
                        struct FromWorld : RefResolver {
                            GameObject* resolveObject(const std::string& path, GameObject*,
                                                      std::string& error) const override {
                                GameObject* o = engine->findPath(path);
                                if (!o) error = "no object at '" + path + "'";
                                return o;
                            }
                            Engine* engine = nullptr;
                        } resolver;
                        resolver.engine = &owner->engine();
                        err = f.set(c, parsed, owner, &resolver);
                    }
                }
                break;
            }
            }
            if (!err.empty()) log().warn("overlay: {}.{}: {}", type->name, f.name, err);
            ImGui::PopID();
        }
        // Operations that take no argument become buttons in one row; SameLine() keeps the row
        // going and NewLine() ends it.
        for (const OpInfo& op : type->ops) {
            if (op.arg != OpArg::None) continue;
            ImGui::PushID(op.name.c_str());
            if (ImGui::SmallButton(op.name.c_str())) op.call(c, 0, std::string());
            ImGui::PopID();
            ImGui::SameLine();
        }
        ImGui::NewLine();
    }
    ImGui::PopID();
}

void DevOverlay::drawInspector(Engine& engine) {
    GameObject* o = selected_.get();
    if (!o) {
        ImGui::TextDisabled("Select an object in the tree.");
        return;
    }
    ImGui::Text("%s", o->path().c_str());
    ImGui::Text("tag %s  layer %d%s", o->tag().c_str(), o->layer(),
                o->activeInHierarchy() ? "" : "  (inactive)");
    Vec3 p = o->transform().localPosition();
    // The drag box edits three floats from p.x on, so x, y and z must lie next to each other in
    // Vec3. Writing back only on a change matters most for the rotation, which would otherwise
    // pass through Euler angles each frame.
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) o->transform().setLocalPosition(p);
    Vec3 e = o->transform().localEulerAngles();
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o->transform().setLocalEulerAngles(e);
    Vec3 s = o->transform().localScale();
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) o->transform().setLocalScale(s);
    const auto& comps = o->components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        drawComponent(comps[i].get(), int(i));
    (void)engine;
}

void DevOverlay::draw(Engine& engine, const FrameTimes& t) {
    if (!visible_) return;
    // Hiding the overlay here keeps the warning from being logged each frame.
    if (!ready_ && !start()) {
        log().warn("overlay: Dear ImGui did not start");
        visible_ = false;
        return;
    }
    // Both backends go first: they supply the display size, input and time that ImGui::NewFrame()
    // works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    // Running average that takes 5% of each new frame; the first sample is used whole. An average
    // of 10 ms and a frame of 30 ms give 11 ms.
    smoothFrameMs_ = smoothFrameMs_ <= 0.0 ? t.frameMs : smoothFrameMs_ * 0.95 + t.frameMs * 0.05;
    // With no ini file these apply once per run, and after that the window stays where the user
    // puts it.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 170), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        ImGui::Text("frame  %.2f ms (avg %.2f)", t.frameMs, smoothFrameMs_);
        ImGui::Text("update %.2f ms   render %.2f ms", t.updateMs, t.renderMs);
        ImGui::Text("draw calls %d   objects %zu", t.drawCalls, engine.objectCount());
        ImGui::Text("game %.2f s   frame %llu", engine.time().time,
                    (unsigned long long)engine.time().frameCount);
        // The slider and buttons write straight to the engine's clock, so 0 stops game time while
        // the overlay keeps drawing.
        ImGui::SliderFloat("time scale", &engine.time().timeScale, 0.0f, 2.0f);
        if (ImGui::Button("x0")) engine.time().timeScale = 0.0f;
        ImGui::SameLine();
        if (ImGui::Button("x0.2")) engine.time().timeScale = 0.2f;
        ImGui::SameLine();
        if (ImGui::Button("x1")) engine.time().timeScale = 1.0f;
    }
    // End() is needed even when Begin() returned false for a collapsed window, so it stands
    // outside the if.
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(10, 190), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Objects")) {
        for (GameObject* r : engine.roots())
            drawTree(r);
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(320, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 600), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) drawInspector(engine);
    ImGui::End();

    ImGui::Render();
    // Draws into the framebuffer bound now, so draw() has to run after the scene and before the
    // buffer swap.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace dl
