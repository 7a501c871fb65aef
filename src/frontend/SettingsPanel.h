#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/InputBindings.h"
#include "profile/GameSettings.h"

namespace dl {

class Slider;
class Text;

// The settings screen (assets/prefabs/settingsPanel.json), opened from the
// race's pause screen and the main menu: window size and full screen, vsync,
// frame cap, music and effects volume, reduced motion, steering, and the
// controls of every action for the keyboard and a controller. Each change is
// stored in the profile and applied at once. While it is open it holds the
// keyboard and controller, so keys pressed here never reach the race; Escape
// (or a controller's Back) closes it, or cancels a rebind in progress.
class SettingsPanel : public Component {
public:
    // The remappable actions, in the order of the rows, and what they read as.
    static constexpr std::array<const char*, 11> kActions = {"LeftButton", "RightButton", "punch", "kick",
                                                             "fire", "leftWeapon", "rightWeapon", "shield",
                                                             "boost", "slowMotion", "pause"};
    static constexpr std::array<const char*, 11> kActionLabels = {
        "STEER LEFT", "STEER RIGHT", "PUNCH", "KICK", "FIRE", "WEAPON LEFT", "WEAPON RIGHT", "SHIELD", "BOOST",
        "SLOW MOTION", "PAUSE"};
    // Window sizes offered, smallest first.
    static constexpr std::array<std::array<int, 2>, 5> kSizes = {
        {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};

    Ref<Text> sizeText, fullScreenText, vsyncText, frameCapText, reducedMotionText, messageText;
    Ref<Text> ghostRiderText;
    Ref<Slider> musicSlider, effectsSlider, steerSlider;
    // Below this object: one child per action (named after it) holding "key/label" and "pad/label" texts.
    Ref<GameObject> controls;
    bool isOpen = false;
    std::string capturing; // the action waiting for a control, "" when none
    bool capturingPad = false;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Buttons.
    void open();
    void close();
    void nextWindowSize();
    void toggleFullScreen();
    void toggleVsync();
    void toggleFrameCap();
    void toggleReducedMotion();
    void toggleGhostRider();
    void musicChanged();
    void effectsChanged();
    void steerChanged();
    void rebindKey(const std::string& action);
    void rebindPad(const std::string& action);
    void resetControls();

    // What a capture got: the control is bound to `capturing` unless another
    // action has it (then the message names that action and nothing changes).
    // Public for tests; true when bound.
    bool offer(const Binding& b);
    const GameSettings& settings() const { return settings_; }

private:
    void startCapture(const std::string& action, bool pad);
    void changed();
    void refresh();
    void setMessage(const std::string& s);
    static const char* labelOf(const std::string& action);

    GameSettings settings_;
    std::uint64_t captureFrame_ = 0;
    std::array<float, 6> restAxes_{};
};

} // namespace dl
