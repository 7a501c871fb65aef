/*
 * Edits a working copy of the profile's settings and runs the rebinding of controls. The toggle,
 * size and slider handlers alter settings_ and then call changed, which stores it, applies it and
 * redraws the widgets. Rebinding takes another path: startCapture arms it, update polls for a
 * press on later frames, and offer tries the binding and stores it if it is accepted. onEnable
 * loads the copy and takes hold of the controls; onDisable gives them back.
 */
#include "frontend/SettingsPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/tiltControl.h"

namespace dl {

namespace {

// Stick travel that counts as a deliberate push when a control is rebound.
constexpr float kPush = 0.6f;

// An unassigned text is skipped, so a layout may leave out widgets.
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->setText(s);
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

} // namespace

// Pairs the two arrays by position, so they must keep the same order: "fire" at index 4 reads
// "FIRE". An action outside the list gives "?".
const char* SettingsPanel::labelOf(const std::string& action) {
    for (std::size_t i = 0; i < kActions.size(); ++i)
        if (action == kActions[i]) return kActionLabels[i];
    return "?";
}

// The profile is read again on every opening, since changed writes the whole copy back and a stale
// one would undo changes made elsewhere in the meantime.
void SettingsPanel::onEnable() {
    isOpen = true;
    settings_ = GameSettings::read(engine().prefs());
    capturing.clear();
    engine().input().captureControls(true);
    setMessage("");
    refresh();
}

// Drops a capture still waiting, so the panel does not reopen in the middle of a rebind, and
// releases the controls however the panel came to be disabled.
void SettingsPanel::onDisable() {
    isOpen = false;
    capturing.clear();
    engine().input().captureControls(false);
}

void SettingsPanel::open() {
    if (GameObject* o = gameObject()) o->setActive(true);
}

void SettingsPanel::close() {
    if (GameObject* o = gameObject()) o->setActive(false);
}

// Callers must alter settings_ first: the profile, the running game and the widgets are all
// brought in line with it here.
void SettingsPanel::changed() {
    settings_.write(engine().prefs());
    applySettings(engine(), settings_);
    refresh();
}

// Steps through kSizes and wraps, so 2560 x 1440 is followed by 960 x 540. Width and height must
// both match for a size to count as listed.
void SettingsPanel::nextWindowSize() {
    std::size_t next = 0;
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i][0] == settings_.windowWidth && kSizes[i][1] == settings_.windowHeight) next = (i + 1) % kSizes.size();
    // A size not on the list (from --window or an older profile) moves to the first bigger one.
    bool listed = false;
    for (const auto& s : kSizes) listed = listed || (s[0] == settings_.windowWidth && s[1] == settings_.windowHeight);
    // Compares widths alone: 1366 x 768 moves to 1600 x 900. A width of 2560 or more finds nothing
    // bigger, so next stays 0 and the smallest size is chosen.
    if (!listed)
        for (std::size_t i = 0; i < kSizes.size(); ++i)
            if (kSizes[i][0] > settings_.windowWidth) {
                next = i;
                break;
            }
    settings_.windowWidth = kSizes[next][0];
    settings_.windowHeight = kSizes[next][1];
    changed();
}

void SettingsPanel::toggleFullScreen() {
    settings_.fullScreen = !settings_.fullScreen;
    changed();
}

void SettingsPanel::toggleVsync() {
    settings_.vsync = !settings_.vsync;
    changed();
}

void SettingsPanel::toggleFrameCap() {
    // Two states, whatever the profile holds: a cap at or above the maximum drops to 30, and a
    // lower one, such as 45, goes to the maximum.
    settings_.frameCap = settings_.frameCap >= GameSettings::kMaxFrameCap ? 30 : GameSettings::kMaxFrameCap;
    changed();
}

void SettingsPanel::toggleReducedMotion() {
    settings_.reducedMotion = !settings_.reducedMotion;
    changed();
}

void SettingsPanel::toggleGhostRider() {
    settings_.ghostRider = !settings_.ghostRider;
    changed();
}

void SettingsPanel::musicChanged() {
    // Without a slider the old volume stays and is simply stored again.
    if (Slider* s = musicSlider.get()) settings_.musicVolume = std::clamp(s->value, 0.0f, 1.0f);
    changed();
}

void SettingsPanel::effectsChanged() {
    if (Slider* s = effectsSlider.get()) settings_.effectsVolume = std::clamp(s->value, 0.0f, 1.0f);
    changed();
}

void SettingsPanel::steerChanged() {
    if (Slider* s = steerSlider.get())
        settings_.tiltSpeed = std::clamp(s->value, GameSettings::kMinTiltSpeed, GameSettings::kMaxTiltSpeed);
    changed();
    // The race's steering and its STEER slider follow at once.
    if (auto* steer = engine().findObjectOfType<tiltControl>(true)) {
        // Takes the clamped value from settings_ rather than the slider's own, so the race gets
        // the same number as the profile.
        steer->tiltSpeed = settings_.tiltSpeed;
        if (Slider* hud = steer->sal.get()) hud->setValue(settings_.tiltSpeed);
    }
}

void SettingsPanel::rebindKey(const std::string& action) { startCapture(action, false); }
void SettingsPanel::rebindPad(const std::string& action) { startCapture(action, true); }

// Arms a capture for the keyboard or the controller. An action without a binding entry is refused
// before any state changes, so a capture already waiting goes on.
void SettingsPanel::startCapture(const std::string& action, bool pad) {
    if (engine().input().bindings().find(action) < 0) return;
    capturing = action;
    capturingPad = pad;
    engine().input().captureControls(true, true);
    // update skips this frame; otherwise the key or button that pressed the rebind row could be
    // taken as the new control.
    captureFrame_ = engine().time().frameCount;
    const Input& in = engine().input();
    // Remembers where each axis stands now, so a stick already held past kPush is not mistaken for
    // a new push.
    for (std::size_t a = 0; a < restAxes_.size(); ++a) restAxes_[a] = in.padAxis(PadAxis(a));
    setMessage(std::string(pad ? "Press a controller button or push a stick for " : "Press a key for ") +
               labelOf(action) + " (Escape cancels)");
}

// Reads the result of rebind: -2 is a control reserved by the game, 0 or more is the index of the
// action that already has it, and other values count as bound. A refusal leaves capturing set, so
// the player can try another control straight away.
bool SettingsPanel::offer(const Binding& b) {
    if (capturing.empty()) return false;
    InputBindings& bindings = engine().input().bindings();
    // Copied because capturing is cleared below, while storing and the message still need the
    // name.
    const std::string action = capturing;
    const int other = bindings.rebind(action, b);
    if (other == -2) {
        setMessage(bindingLabel(b) + " belongs to the game; choose another");
        return false;
    }
    if (other >= 0) {
        setMessage(bindingLabel(b) + " is already " + labelOf(bindings.actionName(other)) + "; choose another");
        return false;
    }
    capturing.clear();
    // The capture is over but the panel is still open, so the controls stay held.
    engine().input().captureControls(true);
    storeBindings(engine(), action);
    setMessage(std::string(labelOf(action)) + ": " + bindingLabel(b));
    refresh();
    return true;
}

void SettingsPanel::resetControls() {
    // Ends a waiting capture first, so the next press cannot change the bindings just reset.
    capturing.clear();
    engine().input().captureControls(true);
    resetBindings(engine());
    setMessage("Controls reset to the defaults");
    refresh();
}

void SettingsPanel::update() {
    const Input& in = engine().input();
    // The press that closes or cancels is read raw: the panel holds the keys.
    if (in.keyDown(Key::Escape)) {
        // During a capture Escape ends the capture and leaves the panel open; a second press
        // closes it. The return below keeps Escape from being offered as a key.
        if (!capturing.empty()) {
            capturing.clear();
            engine().input().captureControls(true);
            setMessage("");
        } else {
            close();
        }
        return;
    }
    if (capturing.empty() || engine().time().frameCount == captureFrame_) return;
    if (!capturingPad) {
        // Starts at 1, so the key with value 0 is not tried. The lowest-numbered key wins when two
        // go down in the same frame, and the return ends the frame's search even if offer refuses
        // it.
        for (int k = 1; k < int(Key::Count); ++k)
            if (in.keyDown(Key(k))) {
                offer(Binding::key(Key(k)));
                return;
            }
        return;
    }
    // Back is left out, so it cannot be bound from here. Buttons are tried before axes.
    for (int p = 0; p < int(PadButton::Count); ++p)
        if (PadButton(p) != PadButton::Back && in.padButtonDown(PadButton(p))) {
            offer(Binding::pad(PadButton(p)));
            return;
        }
    for (std::size_t a = 0; a < restAxes_.size(); ++a) {
        const float v = in.padAxis(PadAxis(a));
        // Needs a crossing of kPush since the last look: from 0.1 to -0.8 binds the negative
        // direction with -0.5, while 0.9 held from the start binds nothing until the stick has
        // come back below 0.6 and is pushed again.
        if (std::fabs(v) >= kPush && std::fabs(restAxes_[a]) < kPush) {
            offer(Binding::axis(PadAxis(a), v < 0.0f ? -0.5f : 0.5f));
            return;
        }
        // Following the stick each frame is what lets one that was held at the start count after
        // it has been released.
        restAxes_[a] = v;
    }
}

void SettingsPanel::setMessage(const std::string& s) { setText(messageText, s); }

// Redraws from settings_ and the live bindings, not from what the widgets show, so a slider moved
// out of range jumps back to the clamped value.
void SettingsPanel::refresh() {
    char size[32];
    std::snprintf(size, sizeof size, "%d x %d", settings_.windowWidth, settings_.windowHeight);
    setText(sizeText, size);
    setText(fullScreenText, onOff(settings_.fullScreen));
    setText(vsyncText, onOff(settings_.vsync));
    setText(frameCapText, std::to_string(settings_.frameCap) + " FPS");
    setText(reducedMotionText, onOff(settings_.reducedMotion));
    setText(ghostRiderText, onOff(settings_.ghostRider));
    if (Slider* s = musicSlider.get()) s->setValue(settings_.musicVolume);
    if (Slider* s = effectsSlider.get()) s->setValue(settings_.effectsVolume);
    if (Slider* s = steerSlider.get()) s->setValue(settings_.tiltSpeed);
    GameObject* rows = controls.get();
    if (!rows) return;
    const InputBindings& b = engine().input().bindings();
    for (const char* action : kActions) {
        const int i = b.find(action);
        // An action without a binding entry, or without a row in the layout, is passed over and
        // the other rows are still filled.
        if (i < 0) continue;
        GameObject* row = rows->findChild(action);
        if (!row) continue;
        for (bool pad : {false, true}) {
            GameObject* label = row->findChild(pad ? "pad/label" : "key/label");
            if (Text* t = label ? label->getComponent<Text>() : nullptr) t->setText(b.deviceLabel(i, pad));
        }
    }
}

DL_COMPONENT(SettingsPanel) {
    b.field("sizeText", &SettingsPanel::sizeText)
        .field("fullScreenText", &SettingsPanel::fullScreenText)
        .field("vsyncText", &SettingsPanel::vsyncText)
        .field("frameCapText", &SettingsPanel::frameCapText)
        .field("reducedMotionText", &SettingsPanel::reducedMotionText)
        .field("ghostRiderText", &SettingsPanel::ghostRiderText)
        .field("messageText", &SettingsPanel::messageText)
        .field("musicSlider", &SettingsPanel::musicSlider)
        .field("effectsSlider", &SettingsPanel::effectsSlider)
        .field("steerSlider", &SettingsPanel::steerSlider)
        .field("controls", &SettingsPanel::controls)
        .field("isOpen", &SettingsPanel::isOpen)
        .field("capturing", &SettingsPanel::capturing)
        .field("capturingPad", &SettingsPanel::capturingPad)
        .op("open", &SettingsPanel::open)
        .op("close", &SettingsPanel::close)
        .op("nextWindowSize", &SettingsPanel::nextWindowSize)
        .op("toggleFullScreen", &SettingsPanel::toggleFullScreen)
        .op("toggleVsync", &SettingsPanel::toggleVsync)
        .op("toggleFrameCap", &SettingsPanel::toggleFrameCap)
        .op("toggleReducedMotion", &SettingsPanel::toggleReducedMotion)
        .op("toggleGhostRider", &SettingsPanel::toggleGhostRider)
        .op("musicChanged", &SettingsPanel::musicChanged)
        .op("effectsChanged", &SettingsPanel::effectsChanged)
        .op("steerChanged", &SettingsPanel::steerChanged)
        .op("rebindKey", &SettingsPanel::rebindKey)
        .op("rebindPad", &SettingsPanel::rebindPad)
        .op("resetControls", &SettingsPanel::resetControls);
}

} // namespace dl
