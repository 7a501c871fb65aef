/*
 * Holds the table that links named actions to keys, pad buttons and pad axis directions, and
 * decides from an Input whether an action is active. An action's index is its position in the
 * table, and Input keeps its action states by the same index. Bindings convert to text and back
 * through bindingName() and bindingFromName(), and deviceText() and setDeviceText() do this for
 * one device side of an action. Changes through rebind() and setDeviceText() refuse reserved keys
 * and bindings another action uses; bind(), which sets up the defaults, checks neither.
 */
#include "engine/input/InputBindings.h"

#include <algorithm>
#include <iterator>

#include "engine/input/Input.h"

namespace dl {

Binding Binding::key(Key k) {
    return Binding{Kind::Key, std::uint8_t(k), 0.0f};
}
Binding Binding::pad(PadButton b) {
    return Binding{Kind::PadButton, std::uint8_t(b), 0.0f};
}
// The sign of the threshold picks the direction: -0.5 on LeftX means pushed left at least halfway,
// 0.5 the same to the right.
Binding Binding::axis(PadAxis a, float threshold) {
    return Binding{Kind::PadAxis, std::uint8_t(a), threshold};
}

namespace {

// Indexed by PadButton value, so the order must follow the enum; the assertions below check only
// the count. bindingFromName() reads these names back, so renaming one makes text written with the
// old name unreadable.
const char* const kPadButtonNames[] = {"A",         "B",          "X",      "Y",        "Back",
                                       "Start",     "LeftShoulder", "RightShoulder", "LeftStick", "RightStick",
                                       "DPadUp",    "DPadDown",   "DPadLeft", "DPadRight"};
// For display only and not parsed back, so the wording may change, but the order must follow
// PadButton too.
const char* const kPadButtonLabels[] = {"(A)", "(B)", "(X)", "(Y)", "Back", "Start", "LB", "RB",
                                        "L-stick press", "R-stick press", "D-pad up", "D-pad down",
                                        "D-pad left", "D-pad right"};
const char* const kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kPadButtonNames) == std::size_t(PadButton::Count), "pad button names");
static_assert(std::size(kPadButtonLabels) == std::size_t(PadButton::Count), "pad button labels");
static_assert(std::size(kPadAxisNames) == std::size_t(PadAxis::Count), "pad axis names");

// Keys a player may not assign. Escape is what Input::backPressed() reads, and None would be a
// binding to nothing. Pad bindings are not restricted.
bool reserved(const Binding& b) {
    if (b.kind != Binding::Kind::Key) return false;
    Key k = Key(b.code);
    return k == Key::Escape || k == Key::F1 || k == Key::F12 || k == Key::None;
}

} // namespace

// The text form of a binding, such as "J", "PadStart" or "PadLeftX-". For an axis only the sign of
// the threshold is written, not its size. A code out of range gives "None", which
// bindingFromName() refuses.
std::string bindingName(const Binding& b) {
    switch (b.kind) {
    case Binding::Kind::Key:
        return keyName(Key(b.code));
    case Binding::Kind::PadButton:
        return b.code < std::size(kPadButtonNames) ? std::string("Pad") + kPadButtonNames[b.code] : "None";
    case Binding::Kind::PadAxis:
        if (b.code >= std::size(kPadAxisNames)) return "None";
        return std::string("Pad") + kPadAxisNames[b.code] + (b.threshold < 0.0f ? "-" : "+");
    }
    return "None";
}

// Inverse of bindingName(); on failure `out` is left untouched. No key name begins with "Pad", so
// the prefix alone tells the two kinds apart.
bool bindingFromName(std::string_view name, Binding& out) {
    if (name.size() > 3 && name.substr(0, 3) == "Pad") {
        std::string_view rest = name.substr(3);
        for (std::size_t i = 0; i < std::size(kPadButtonNames); ++i)
            if (rest == kPadButtonNames[i]) {
                out = Binding::pad(PadButton(i));
                return true;
            }
        if (rest.size() > 1 && (rest.back() == '-' || rest.back() == '+')) {
            // The size of the threshold is not in the text, so each axis read back gets 0.5:
            // "PadLeftX-" becomes LeftX with -0.5.
            const float side = rest.back() == '-' ? -0.5f : 0.5f;
            rest.remove_suffix(1);
            for (std::size_t i = 0; i < std::size(kPadAxisNames); ++i)
                if (rest == kPadAxisNames[i]) {
                    out = Binding::axis(PadAxis(i), side);
                    return true;
                }
        }
        return false;
    }
    Key k = keyFromName(name);
    if (k == Key::None) return false;
    out = Binding::key(k);
    return true;
}

std::string bindingLabel(const Binding& b) {
    switch (b.kind) {
    case Binding::Kind::Key:
        return keyName(Key(b.code));
    case Binding::Kind::PadButton:
        return b.code < std::size(kPadButtonLabels) ? kPadButtonLabels[b.code] : "?";
    case Binding::Kind::PadAxis: {
        const bool neg = b.threshold < 0.0f;
        switch (PadAxis(b.code)) {
        case PadAxis::LeftX: return neg ? "L-stick left" : "L-stick right";
        // On both sticks the negative Y direction is up.
        case PadAxis::LeftY: return neg ? "L-stick up" : "L-stick down";
        case PadAxis::RightX: return neg ? "R-stick left" : "R-stick right";
        case PadAxis::RightY: return neg ? "R-stick up" : "R-stick down";
        case PadAxis::LeftTrigger: return "LT";
        case PadAxis::RightTrigger: return "RT";
        default: return "?";
        }
    }
    }
    return "?";
}

// Returns the first action holding an equal binding, or -1. `except` leaves out the action being
// edited, so its own bindings do not count as a conflict; -1 leaves out none.
int InputBindings::actionUsing(const Binding& b, int except) const {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (int(i) == except) continue;
        for (const Binding& o : actions_[i].bindings)
            if (o == b) return int(i);
    }
    return -1;
}

// Returns -1 when the binding was set, -2 when the key is reserved, and otherwise the index of the
// action that already uses it, in which case no binding changes. An unknown action is added before
// that conflict test, so it exists even after a refusal.
int InputBindings::rebind(std::string_view action, Binding b) {
    if (reserved(b)) return -2;
    const int i = add(action);
    if (int other = actionUsing(b, i); other >= 0) return other;
    auto& list = actions_[std::size_t(i)].bindings;
    // Only bindings of the same device side give way: moving "punch" from J to H leaves its pad
    // button in place.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Binding& o) { return o.controller() == b.controller(); }),
               list.end());
    list.push_back(b);
    return -1;
}

// Comma-separated names in the form setDeviceText() accepts; the keyboard side of the default
// "LeftButton" gives "Left,A". No bindings give an empty string, which reads back as none.
std::string InputBindings::deviceText(int i, bool controller) const {
    std::string out;
    for (const Binding& b : bindings(i)) {
        if (b.controller() != controller) continue;
        if (!out.empty()) out += ',';
        out += bindingName(b);
    }
    return out;
}

std::string InputBindings::deviceLabel(int i, bool controller) const {
    std::string out;
    for (const Binding& b : bindings(i)) {
        if (b.controller() != controller) continue;
        if (!out.empty()) out += " / ";
        out += bindingLabel(b);
    }
    return out.empty() ? "-" : out;
}

// All or nothing: the whole text is parsed before the list is touched, so one bad name, a reserved
// key, a binding of the other device side or one used by another action leaves everything as it
// was. Two actions can therefore exchange keys only after one has given its key up.
bool InputBindings::setDeviceText(int i, bool controller, std::string_view text) {
    if (i < 0 || i >= actionCount()) return false;
    std::vector<Binding> parsed;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view name = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Empty entries are skipped, so "J,,H" reads as two keys, and an empty text clears this
        // device side.
        if (name.empty()) continue;
        Binding b;
        if (!bindingFromName(name, b) || b.controller() != controller || reserved(b) || actionUsing(b, i) >= 0)
            return false;
        parsed.push_back(b);
    }
    auto& list = actions_[std::size_t(i)].bindings;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Binding& o) { return o.controller() == controller; }),
               list.end());
    for (const Binding& b : parsed)
        if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    return true;
}

void InputBindings::resetToDefaults() {
    // Drops actions added elsewhere as well, and the order below sets the new indices, so an index
    // kept from before may now mean another action.
    actions_.clear();
    using B = Binding;
    // Steering: arrows and A/D, the left stick, the shoulders and the pad's arrows.
    add("LeftButton", true);
    // Since bind() does not look at other actions, a binding repeated under two of these defaults
    // would trigger both.
    for (B b : {B::key(Key::Left), B::key(Key::A), B::axis(PadAxis::LeftX, -0.5f),
                B::pad(PadButton::LeftShoulder), B::pad(PadButton::DPadLeft)})
        bind("LeftButton", b);
    add("RightButton", true);
    for (B b : {B::key(Key::Right), B::key(Key::D), B::axis(PadAxis::LeftX, 0.5f),
                B::pad(PadButton::RightShoulder), B::pad(PadButton::DPadRight)})
        bind("RightButton", b);
    // The two attack corners of the screen.
    bind("punch", B::key(Key::J));
    bind("punch", B::pad(PadButton::X));
    bind("kick", B::key(Key::K));
    bind("kick", B::pad(PadButton::A));
    bind("pause", B::key(Key::P));
    bind("pause", B::pad(PadButton::Start));
    // Weapons, on the keys the race already answers to.
    bind("fire", B::key(Key::Q));
    bind("fire", B::pad(PadButton::Y));
    bind("leftWeapon", B::key(Key::Z));
    bind("leftWeapon", B::axis(PadAxis::LeftTrigger, 0.5f));
    bind("rightWeapon", B::key(Key::X));
    bind("rightWeapon", B::axis(PadAxis::RightTrigger, 0.5f));
    bind("shield", B::key(Key::E));
    bind("shield", B::pad(PadButton::B));
    bind("boost", B::key(Key::Space));
    bind("boost", B::pad(PadButton::LeftStick));
    bind("slowMotion", B::key(Key::C));
    bind("slowMotion", B::pad(PadButton::RightStick));
}

int InputBindings::find(std::string_view action) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == action) return int(i);
    return -1;
}

// Adding a known action returns its index. The flag can be switched on this way but not off, so a
// later plain add(), as bind() makes, keeps a hold button working.
int InputBindings::add(std::string_view action, bool drivesHoldButton) {
    int i = find(action);
    if (i >= 0) {
        if (drivesHoldButton) actions_[std::size_t(i)].holdButton = true;
        return i;
    }
    actions_.push_back(Action{std::string(action), drivesHoldButton, {}});
    return int(actions_.size()) - 1;
}

void InputBindings::bind(std::string_view action, Binding b) {
    // add() may grow actions_ and move its entries, so the reference is taken only after it
    // returns.
    auto& list = actions_[std::size_t(add(action))].bindings;
    if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}

// The action stays even with its last binding gone, so the indices of the others do not shift.
void InputBindings::unbind(std::string_view action, Binding b) {
    int i = find(action);
    if (i < 0) return;
    auto& list = actions_[std::size_t(i)].bindings;
    list.erase(std::remove(list.begin(), list.end(), b), list.end());
}

void InputBindings::clear(std::string_view action) {
    int i = find(action);
    if (i >= 0) actions_[std::size_t(i)].bindings.clear();
}

// One matching binding is enough. The code is checked against each enum's Count because Input uses
// it as an array index unchecked.
bool InputBindings::active(int i, const Input& input) const {
    if (i < 0 || std::size_t(i) >= actions_.size()) return false;
    for (const Binding& b : actions_[std::size_t(i)].bindings) {
        switch (b.kind) {
        case Binding::Kind::Key: {
            // A key pressed and let go within one frame still counts once.
            Key k = Key(b.code);
            if (k < Key::Count && (input.key(k) || input.keyDown(k))) return true;
            break;
        }
        case Binding::Kind::PadButton: {
            PadButton p = PadButton(b.code);
            if (p < PadButton::Count && (input.padButton(p) || input.padButtonDown(p))) return true;
            break;
        }
        case Binding::Kind::PadAxis: {
            PadAxis a = PadAxis(b.code);
            if (a >= PadAxis::Count) break;
            float v = input.padAxis(a);
            // A positive threshold needs the axis at or above it, a negative one at or below it:
            // with -0.5, a stick at -0.7 counts and one at -0.3 does not. A threshold of zero
            // never matches, since an axis at rest would otherwise hold the action down.
            if (b.threshold >= 0.0f ? v >= b.threshold && b.threshold > 0.0f : v <= b.threshold) return true;
            break;
        }
        }
    }
    return false;
}

} // namespace dl
