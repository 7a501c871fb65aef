#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class Key : std::uint8_t;
enum class PadButton : std::uint8_t;
enum class PadAxis : std::uint8_t;
class Input;

// One physical control that can drive an action.
struct Binding {
    enum class Kind : std::uint8_t { Key, PadButton, PadAxis };
    Kind kind = Kind::Key;
    std::uint8_t code = 0;  // Key, PadButton or PadAxis value
    float threshold = 0.5f; // axes: active past this value; negative means the negative side

    static Binding key(Key k);
    static Binding pad(PadButton b);
    static Binding axis(PadAxis a, float threshold);
    bool operator==(const Binding& o) const {
        return kind == o.kind && code == o.code && threshold == o.threshold;
    }
    bool controller() const { return kind != Kind::Key; }
};

// Stored names of controls: keys by keyName ("J", "Left"), controller buttons
// "Pad" + button ("PadX", "PadStart"), axes "Pad" + axis + side ("PadLeftX-",
// "PadRightTrigger+"; the side is at half travel). False for anything else.
std::string bindingName(const Binding& b);
bool bindingFromName(std::string_view name, Binding& out);
// What the settings show: "J", "Left", "(X)", "LB", "Left stick left", ...
std::string bindingLabel(const Binding& b);

// The one table from keys and controller buttons to the game's named actions
// ("punch", "kick", "fire", ...). Actions that share a hold button's name
// ("LeftButton", "RightButton") also hold that button, so steering reads the
// same whether it comes from the screen, the keyboard or a controller.
class InputBindings {
  public:
    InputBindings() { resetToDefaults(); }

    void resetToDefaults();

    // Index of an action, -1 when there is none of that name.
    int find(std::string_view action) const;
    // Index of an action, created (with no bindings) when new.
    int add(std::string_view action, bool drivesHoldButton = false);
    void bind(std::string_view action, Binding b);
    void unbind(std::string_view action, Binding b);
    void clear(std::string_view action);

    int actionCount() const { return int(actions_.size()); }
    const std::string& actionName(int i) const { return actions_[std::size_t(i)].name; }
    bool drivesHoldButton(int i) const { return actions_[std::size_t(i)].holdButton; }
    const std::vector<Binding>& bindings(int i) const { return actions_[std::size_t(i)].bindings; }

    // True while any control bound to the action is down (or went down this frame).
    bool active(int i, const Input& input) const;

    // Remapping from the settings: the action's keys (or its controller
    // controls) become just `b`. Refused, returning the index of the action
    // that already has `b`, when another one does; -1 when done. Escape, F1
    // and F12 belong to the game and are refused with -2.
    int rebind(std::string_view action, Binding b);
    // Index of the action other than `except` holding `b`, -1 when none.
    int actionUsing(const Binding& b, int except = -1) const;
    // One device's controls of an action as stored text ("Left,A") and back.
    // setDeviceText refuses (false, nothing changed) a list with an unknown
    // name, a control of the other device, or one another action holds.
    std::string deviceText(int i, bool controller) const;
    bool setDeviceText(int i, bool controller, std::string_view text);
    // What the settings show for one device: "Left / A".
    std::string deviceLabel(int i, bool controller) const;

  private:
    struct Action {
        std::string name;
        bool holdButton = false;
        std::vector<Binding> bindings;
    };
    std::vector<Action> actions_;
};

} // namespace dl
