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
};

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

  private:
    struct Action {
        std::string name;
        bool holdButton = false;
        std::vector<Binding> bindings;
    };
    std::vector<Action> actions_;
};

} // namespace dl
