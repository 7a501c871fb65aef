/*
 * Loads settings from the preferences, replaces unusable values with defaults, and applies them to
 * the engine. Each value passes a type check and then a range or spelling check, so a damaged
 * entry costs only that one setting. Control bindings are kept apart under one key per action and
 * device; loadBindings rebuilds them from the defaults plus the stored texts, and the store and
 * reset functions keep those keys in step.
 */
#include "profile/GameSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "profile/ProfileKeys.h"

namespace dl {

namespace {

using Kind = Preferences::Kind;

// A missing key is normal and returns false silently; only a wrong type is logged. The readers
// call this before the typed get.
bool storedAs(const Preferences& p, const std::string& key, Kind kind) {
    auto k = p.kindOf(key);
    if (!k) return false;
    if (*k != kind) {
        log().warn("settings: \"{}\" is stored as {} instead of {}; using the default", key, kindName(*k),
                   kindName(kind));
        return false;
    }
    return true;
}

int readInt(const Preferences& p, const std::string& key, int lo, int hi, int def) {
    if (!storedAs(p, key, Kind::Int)) return def;
    int v = p.getInt(key);
    // An out-of-range value gives the default, not the nearest limit: with a range of 10 to 20 and
    // a default of 15, a stored 25 yields 15.
    if (v < lo || v > hi) {
        log().warn("settings: \"{}\" = {} is outside {}..{}; using {}", key, v, lo, hi, def);
        return def;
    }
    return v;
}

float readFloat(const Preferences& p, const std::string& key, float lo, float hi, float def) {
    if (!storedAs(p, key, Kind::Float)) return def;
    float v = p.getFloat(key);
    // NaN compares false with both limits and would slip through without the finite test.
    if (!std::isfinite(v) || v < lo || v > hi) {
        log().warn("settings: \"{}\" = {} is outside {}..{}; using {}", key, v, lo, hi, def);
        return def;
    }
    return v;
}

// Flags are stored as text, and the match is exact, so another spelling falls back to the default
// with a warning.
bool readFlag(const Preferences& p, const std::string& key, bool def) {
    if (!storedAs(p, key, Kind::String)) return def;
    const std::string v = p.getString(key);
    if (v == key::trueValue) return true;
    if (v == key::falseValue) return false;
    log().warn("settings: \"{}\" = \"{}\" is neither \"true\" nor \"false\"; using \"{}\"", key, v,
               def ? key::trueValue : key::falseValue);
    return def;
}

} // namespace

GameSettings GameSettings::read(const Preferences& p) {
    GameSettings s;
    s.windowWidth = readInt(p, key::windowWidth, kMinWidth, kMaxWidth, kDefaultWidth);
    s.windowHeight = readInt(p, key::windowHeight, kMinHeight, kMaxHeight, kDefaultHeight);
    s.fullScreen = readFlag(p, key::fullScreen, false);
    s.vsync = readFlag(p, key::vsync, false);
    s.frameCap = readInt(p, key::frameCap, kMinFrameCap, kMaxFrameCap, kDefaultFrameCap);
    s.musicVolume = readFloat(p, key::musicVolume, 0.0f, 1.0f, 1.0f);
    s.effectsVolume = readFloat(p, key::effectsVolume, 0.0f, 1.0f, 1.0f);
    s.reducedMotion = readFlag(p, key::reducedMotion, false);
    s.ghostRider = readFlag(p, key::ghostRider, false);
    s.tiltSpeed = readTiltSpeed(p);
    return s;
}

// Shared with tiltControl, so the race and the settings accept the same range.
float readTiltSpeed(const Preferences& p) {
    return readFloat(p, key::tiltSpeed, GameSettings::kMinTiltSpeed, GameSettings::kMaxTiltSpeed,
                     GameSettings::kDefaultTiltSpeed);
}

// The types written here must match those the readers expect; otherwise the next read discards the
// value and uses the default.
void GameSettings::write(Preferences& p) const {
    p.setInt(key::windowWidth, windowWidth);
    p.setInt(key::windowHeight, windowHeight);
    setFlag(p, key::fullScreen, fullScreen);
    setFlag(p, key::vsync, vsync);
    p.setInt(key::frameCap, frameCap);
    p.setFloat(key::musicVolume, musicVolume);
    p.setFloat(key::effectsVolume, effectsVolume);
    setFlag(p, key::reducedMotion, reducedMotion);
    setFlag(p, key::ghostRider, ghostRider);
    p.setFloat(key::tiltSpeed, tiltSpeed);
    p.flush();
}

// Without a display only the user settings are applied. tiltSpeed and ghostRider are not passed on
// here; tiltControl reads its speed from the preferences when it starts.
void applySettings(Engine& engine, const GameSettings& s) {
    UserSettings& u = engine.userSettings();
    u.musicVolume = s.musicVolume;
    u.effectsVolume = s.effectsVolume;
    u.reducedMotion = s.reducedMotion;
    if (Display* d = engine.services().display.get()) {
        d->setWindowMode(s.windowWidth, s.windowHeight, s.fullScreen);
        d->setVsync(s.vsync);
        d->setFrameCap(s.frameCap);
    }
}

GameSettings applyStoredSettings(Engine& engine) {
    GameSettings s = GameSettings::read(engine.prefs());
    applySettings(engine, s);
    loadBindings(engine);
    return s;
}

void loadBindings(Engine& engine) {
    InputBindings& b = engine.input().bindings();
    b.resetToDefaults();
    const Preferences& p = engine.prefs();
    // Stored lists first make room (a player may have swapped two keys), then
    // each goes in; one that clashes or names no control keeps its default.
    struct Stored {
        int action;
        bool controller;
        std::string text;
    };
    std::vector<Stored> stored;
    for (int i = 0; i < b.actionCount(); ++i)
        for (bool pad : {false, true}) {
            const std::string k = (pad ? key::padBindingPrefix : key::keyBindingPrefix) + b.actionName(i);
            if (!p.hasKey(k)) continue;
            // Such an entry is not collected, so the clearing pass below leaves its default
            // control in place.
            if (p.kindOf(k) != Kind::String) {
                log().warn("settings: \"{}\" is not a string; the default controls stay", k);
                continue;
            }
            stored.push_back({i, pad, p.getString(k)});
        }
    InputBindings defaults;
    // Clears the collected slots first. If two actions swapped W and S, setting the first to S
    // would otherwise fail because the second still held S by default.
    for (const Stored& s : stored) b.setDeviceText(s.action, s.controller, "");
    for (const Stored& s : stored) {
        // Entries go in by action, keyboard before controller, so when two stored texts clash the
        // earlier one keeps the control.
        if (b.setDeviceText(s.action, s.controller, s.text)) continue;
        log().warn("settings: the stored controls \"{}\" of {} are unknown or taken; using the defaults",
                   s.text, b.actionName(s.action));
        const int d = defaults.find(b.actionName(s.action));
        // The default may itself have been taken by another stored entry; then the slot stays
        // empty and a second warning says so.
        if (d < 0 || !b.setDeviceText(s.action, s.controller, defaults.deviceText(d, s.controller)))
            log().warn("settings: {} has no {} control now", b.actionName(s.action),
                       s.controller ? "controller" : "keyboard");
    }
}

void storeBindings(Engine& engine, const std::string& action) {
    const InputBindings& b = engine.input().bindings();
    const int i = b.find(action);
    // An unknown action writes nothing, so no stray keys appear in the profile.
    if (i < 0) return;
    Preferences& p = engine.prefs();
    p.setString(key::keyBindingPrefix + action, b.deviceText(i, false));
    p.setString(key::padBindingPrefix + action, b.deviceText(i, true));
    p.flush();
}

void resetBindings(Engine& engine) {
    InputBindings& b = engine.input().bindings();
    b.resetToDefaults();
    Preferences& p = engine.prefs();
    for (int i = 0; i < b.actionCount(); ++i) {
        // Deletes the entries instead of storing the defaults as text, so the next loadBindings
        // finds nothing to override.
        p.deleteKey(key::keyBindingPrefix + b.actionName(i));
        p.deleteKey(key::padBindingPrefix + b.actionName(i));
    }
    p.flush();
}

} // namespace dl
