/*
 * Plays keyframed clips on a hierarchy of transforms, blending several at once by weight and
 * layer. Binding turns each held clip into a State whose tracks refer by index to a shared list of
 * animated parts; calls that take a clip name go through find(), which binds on demand. An update
 * moves fades, advances times while collecting the events crossed, writes the pose, stops clips
 * that ended and only then calls event handlers, since those may play, stop or rebind clips.
 * Binding destroys the states, so a State pointer must not be kept across a call that may bind.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace dl {

namespace {

// Marks a track whose path matched no child; sampling skips it.
constexpr std::uint32_t kNoBone = UINT32_MAX;
// A frame crosses at most this many loop passes; a tiny clip at a huge speed
// skips the events of the rest rather than stalling the frame.
constexpr int kMaxPassesPerFrame = 64;

// The part is held as an index, not a pointer, because the list of parts can grow and move when a
// clip starts.
struct TrackBinding {
    const AnimationClip::Track* track;
    std::uint32_t bone;
};

// One blended channel of one bone.
struct Channel {
    // Weighted total of the samples. Positions and scales leave w at 0; rotations fill all four.
    Vec4 sum{0.0f};
    float left = 1.0f;    // weight the layers below may still take
    float layerW = 0.0f;  // weight the current layer asks for
    // Set once a clip has claimed weight here. Untouched channels are not written back, so the
    // part keeps what other code gave it.
    bool touched = false;
    void reset() {
        sum = Vec4(0.0f);
        left = 1.0f;
        layerW = 0.0f;
        touched = false;
    }
};

// The raw transform pointer may be used only while `object` still refers to a live object; check
// that first.
struct BoundPart {
    Ref<GameObject> object;
    Transform* transform = nullptr;
    Channel pos, rot, scl;
};

// Lets the map be searched with a string_view without building a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The % operator keeps the sign of its left side, so -1 % 2 is -1; adding 2 first makes pass -1
// odd like pass 1.
long long positiveMod2(long long k) { return ((k % 2) + 2) % 2; }

// eulerToQuat written out (Y * X * Z of half-angle rotations): sampling turns
// one Euler triple per part per frame into a rotation, so this is the hot spot.
Quat eulerDegreesToQuat(const Vec3& d) {
    const float h = 0.5f * kDeg2Rad;
    float sx = std::sin(d.x * h), cx = std::cos(d.x * h);
    float sy = std::sin(d.y * h), cy = std::cos(d.y * h);
    float sz = std::sin(d.z * h), cz = std::cos(d.z * h);
    // The constructor takes w first. A turn of 90 degrees about x alone gives about (0.707, 0.707,
    // 0, 0).
    return Quat(cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                cx * cy * sz - sx * sy * cz);
}

} // namespace

struct Animation::State {
    std::string name;
    const AnimationClip* clip = nullptr;
    std::size_t index = 0; // position in `clips`, the tie-break within a layer
    // Not wrapped for Loop and PingPong: it runs past the length or below zero, and localTime()
    // folds it back into the clip.
    double time = 0.0;
    float speed = 1.0f;
    int layer = 0;
    WrapMode wrap = WrapMode::Once;
    bool playing = false;
    bool fresh = false;  // the next step also fires events at its start time
    bool ending = false; // a Once clip reached its end this frame
    float weight = 0.0f;
    float target = 0.0f;
    float fadeRate = 0.0f; // weight per second; 0 when not fading
    std::vector<TrackBinding> bindings;
    // Tracks still without a part; startState() retries them while this is above zero.
    int unresolved = 0;

    float localTime() const {
        const double len = clip->length();
        switch (wrap) {
        case WrapMode::Loop: {
            // fmod keeps the sign of `time`, so reversed play needs the shift: with length 2, time
            // -0.5 becomes 1.5.
            double m = std::fmod(time, len);
            if (m < 0.0) m += len;
            return float(m);
        }
        case WrapMode::PingPong: {
            double m = std::fmod(time, 2.0 * len);
            if (m < 0.0) m += 2.0 * len;
            // The second half of the double-length cycle runs backwards: with length 2, time 3
            // samples at 1.
            return float(m <= len ? m : 2.0 * len - m);
        }
        default: return float(std::clamp(time, 0.0, len));
        }
    }
};

struct Animation::Impl {
    bool bound = false;
    // The clip list as it was at the last bind, failed entries included, to notice later edits.
    std::vector<std::string> boundNames;
    std::vector<std::unique_ptr<State>> states;
    std::unordered_map<std::string, State*, NameHash, std::equal_to<>> byName;
    std::vector<State*> order; // by layer, highest first
    // Set when layers or states change; blend() sorts again before it relies on the order.
    bool orderDirty = true;
    std::vector<BoundPart> bones;
    // Events crossed in this update, pointing into the clips' own event lists.
    std::vector<const AnimationClip::Event*> pending;
};

Animation::Animation() : impl_(std::make_unique<Impl>()) {}
Animation::~Animation() = default;

// ---------------------------------------------------------------- binding

void Animation::ensureBound() const {
    // Only the list's size is compared, which is cheap enough for each call; find() catches edits
    // that keep the size.
    if (!impl_->bound || clips.size() != impl_->boundNames.size()) bind();
}

void Animation::bind() const {
    Impl& im = *impl_;
    // Leaves `bound` false, so a later call tries again once there is an object.
    if (!gameObject()) return;

    // Settings made through the state table survive a change of the list.
    struct Kept {
        std::string name;
        float speed;
        int layer;
        WrapMode wrap;
    };
    std::vector<Kept> kept;
    // Time, weight and playing state are not kept: a rebind stops whatever was playing.
    for (auto& s : im.states) kept.push_back({s->name, s->speed, s->layer, s->wrap});

    im.states.clear();
    im.byName.clear();
    im.order.clear();
    im.bones.clear();
    // These point at events of clips from the old list, and fireEvents() may be looping over them
    // right now; emptying the list ends that loop.
    im.pending.clear();
    std::size_t eventCount = 0;

    const std::filesystem::path dir = std::filesystem::path(world().config().assetsDir) / "clips";
    const std::string where = gameObject()->path();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::string error;
        const AnimationClip* clip = AnimationClip::get(dir, clips[i], &error);
        if (!clip) {
            log().error("Animation on '{}': clip '{}': {}", where, clips[i], error);
            // A clip that fails to load is skipped and the others still bind.
            continue;
        }
        std::string name(AnimationClip::playName(clips[i]));
        // States are looked up by play name, so names must be unique; the first clip in the list
        // wins.
        if (im.byName.count(name)) {
            log().error("Animation on '{}': clip '{}': another held clip is already played as '{}'", where, clips[i],
                        name);
            continue;
        }
        auto s = std::make_unique<State>();
        s->name = name;
        s->clip = clip;
        s->index = i;
        // The clip's own mode is the default; a mode kept from before the rebind replaces it.
        s->wrap = clip->wrapMode();
        for (auto& k : kept)
            if (k.name == name) {
                s->speed = k.speed;
                s->layer = k.layer;
                s->wrap = k.wrap;
            }
        s->bindings.reserve(clip->tracks().size());
        for (const auto& track : clip->tracks()) {
            TrackBinding b{&track, kNoBone};
            // An empty path means the object that holds this component.
            Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
            if (t) {
                // Clips that animate the same transform must share one part, or their weights
                // could not be blended against each other.
                for (std::size_t bi = 0; bi < im.bones.size() && b.bone == kNoBone; ++bi)
                    if (im.bones[bi].transform == t) b.bone = std::uint32_t(bi);
                if (b.bone == kNoBone) {
                    b.bone = std::uint32_t(im.bones.size());
                    im.bones.push_back(BoundPart{Ref<GameObject>(t->gameObject()), t, {}, {}, {}});
                }
            } else {
                ++s->unresolved;
                log().warn("Animation on '{}': clip '{}' animates '{}', which is not a child here", where, clips[i],
                           track.path);
            }
            // Pushed even when unresolved, so that a later start can fill in the part.
            s->bindings.push_back(b);
        }
        eventCount += clip->events().size();
        im.byName.emplace(name, s.get());
        im.order.push_back(s.get());
        im.states.push_back(std::move(s));
    }
    // Room for several crossings of each event, so that ordinary frames need not allocate while
    // collecting.
    im.pending.reserve(eventCount * 2 + 8);
    // Copied whole, even if some clips failed; otherwise the size check in ensureBound() would
    // bind again on each call.
    im.boundNames = clips;
    im.bound = true;
    im.orderDirty = true;
}

Animation::State* Animation::find(std::string_view clip) const {
    ensureBound();
    auto it = impl_->byName.find(clip);
    if (it != impl_->byName.end()) return it->second;
    // The list may have been edited in place since it was bound.
    if (impl_->bound && clips != impl_->boundNames) {
        bind();
        it = impl_->byName.find(clip);
        if (it != impl_->byName.end()) return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------- control

void Animation::startState(State& s) {
    if (s.unresolved > 0) {
        // The hierarchy may have grown children since the clip was bound.
        Impl& im = *impl_;
        for (TrackBinding& b : s.bindings) {
            if (b.bone != kNoBone) continue;
            Transform* t = transform().find(b.track->path);
            if (!t) continue;
            // A dead part's memory may now hold this one: match live parts only.
            for (std::size_t bi = 0; bi < im.bones.size() && b.bone == kNoBone; ++bi)
                if (im.bones[bi].object && im.bones[bi].transform == t) b.bone = std::uint32_t(bi);
            if (b.bone == kNoBone) {
                b.bone = std::uint32_t(im.bones.size());
                im.bones.push_back(BoundPart{Ref<GameObject>(t->gameObject()), t, {}, {}, {}});
            }
            --s.unresolved;
        }
    }
    s.playing = true;
    // Lets an event exactly at the start time fire; later steps leave out their start point, as
    // the step before has covered it.
    s.fresh = true;
    s.ending = false;
    bool clamped = s.wrap == WrapMode::Once || s.wrap == WrapMode::ClampForever;
    // Playing backwards from 0 would end at once, so it starts at the end instead: speed -1 on a
    // clip of length 2 begins at time 2.
    if (clamped && s.speed < 0.0f && s.time <= 0.0) s.time = s.clip->length();
}

// Rewinds as well, so the next play starts from the beginning unless setTime() is called in
// between.
void Animation::stopState(State& s) {
    s.playing = false;
    s.fresh = false;
    s.ending = false;
    s.weight = 0.0f;
    s.target = 0.0f;
    s.fadeRate = 0.0f;
    s.time = 0.0;
}

bool Animation::play(std::string_view clip) {
    State* s = find(clip);
    if (!s) return false;
    // Stops clips on all layers, not just the layer of the one being played.
    for (auto& o : impl_->states)
        if (o.get() != s && o->playing) stopState(*o);
    // A clip already playing keeps its time; play() then only brings it to full weight and cancels
    // its fade.
    if (!s->playing || s->ending) {
        if (s->ending) s->time = 0.0;
        startState(*s);
    }
    s->weight = 1.0f;
    s->target = 1.0f;
    s->fadeRate = 0.0f;
    return true;
}

bool Animation::crossFade(std::string_view clip, float fadeLength) {
    // Written as a negation so that NaN also takes the immediate path.
    if (!(fadeLength > 0.0f)) return play(clip);
    State* s = find(clip);
    if (!s) return false;
    for (auto& o : impl_->states) {
        if (o.get() == s || !o->playing) continue;
        o->target = 0.0f;
        // The rate spreads the remaining weight over the fade: weight 0.5 with a fade of 0.25
        // seconds falls by 2 per second.
        o->fadeRate = o->weight / fadeLength;
        // A clip at weight 0 would get rate 0 and never reach the stop at the end of its fade, so
        // it stops here.
        if (o->fadeRate <= 0.0f) stopState(*o);
    }
    if (!s->playing || s->ending) {
        if (s->ending) s->time = 0.0;
        startState(*s);
        // A newly started clip fades in from nothing; one already playing, perhaps fading out,
        // continues from its present weight.
        s->weight = 0.0f;
    }
    s->target = 1.0f;
    // From weight 0.4 over 0.3 seconds the rate is 2 per second. At full weight it is 0, which
    // means no fade is running.
    s->fadeRate = (1.0f - s->weight) / fadeLength;
    if (s->fadeRate <= 0.0f) s->weight = 1.0f;
    return true;
}

void Animation::stop() {
    ensureBound();
    for (auto& s : impl_->states) stopState(*s);
}

void Animation::stop(std::string_view clip) {
    if (State* s = find(clip)) stopState(*s);
}

bool Animation::isPlaying(std::string_view clip) const {
    State* s = find(clip);
    // A ClampForever clip holding its last pose still counts as playing, because it never sets
    // `ending`.
    return s && s->playing && !s->ending;
}

bool Animation::isPlaying() const {
    ensureBound();
    for (auto& s : impl_->states)
        if (s->playing && !s->ending) return true;
    return false;
}

float Animation::clipLength(std::string_view clip) const {
    State* s = find(clip);
    return s ? s->clip->length() : 0.0f;
}

bool Animation::hasClip(std::string_view clip) const { return find(clip) != nullptr; }

void Animation::setSpeed(std::string_view clip, float speed) {
    // A NaN or infinite speed would spoil the state's time on the next step.
    if (!std::isfinite(speed)) return;
    if (State* s = find(clip)) s->speed = speed;
}

float Animation::speed(std::string_view clip) const {
    State* s = find(clip);
    return s ? s->speed : 0.0f;
}

void Animation::setLayer(std::string_view clip, int layer) {
    if (State* s = find(clip)) {
        s->layer = layer;
        impl_->orderDirty = true;
    }
}

int Animation::layer(std::string_view clip) const {
    State* s = find(clip);
    return s ? s->layer : 0;
}

void Animation::setWrapMode(std::string_view clip, WrapMode mode) {
    if (State* s = find(clip)) s->wrap = mode;
}

WrapMode Animation::wrapMode(std::string_view clip) const {
    State* s = find(clip);
    return s ? s->wrap : WrapMode::Once;
}

void Animation::setTime(std::string_view clip, float seconds) {
    if (!std::isfinite(seconds)) return;
    if (State* s = find(clip)) {
        // Stored as given, even outside the clip; sampling and the next step fold or clamp it.
        s->time = seconds;
        s->ending = false;
        // Events at the new time belong to the pass that starts there.
        if (s->playing) s->fresh = true;
    }
}

float Animation::time(std::string_view clip) const {
    State* s = find(clip);
    return s ? float(s->time) : 0.0f;
}

float Animation::weight(std::string_view clip) const {
    State* s = find(clip);
    return s && s->playing ? s->weight : 0.0f;
}

void Animation::playClip(const std::string& clip) {
    if (!clip.empty()) {
        play(clip);
        return;
    }
    // The list holds clip names as they are loaded, while states are keyed by play name, so the
    // entry is converted first.
    if (!defaultClip.empty()) play(AnimationClip::playName(defaultClip));
    else if (!clips.empty()) play(AnimationClip::playName(clips.front()));
}

void Animation::crossFadeClip(const std::string& clip) { crossFade(clip); }

// ---------------------------------------------------------------- hooks

void Animation::awake() { ensureBound(); }

void Animation::onEnable() {
    // The empty name selects defaultClip, or the first clip if that is empty too.
    if (playAutomatically) playClip({});
}

void Animation::update() {
    Impl& im = *impl_;
    if (!im.bound) return; // nothing was ever played
    const double dt = world().time().deltaTime;
    bool any = false;
    for (auto& sp : im.states) {
        State& s = *sp;
        if (!s.playing) continue;
        if (s.fadeRate > 0.0f) {
            float step = s.fadeRate * float(dt);
            // Clamping to the target makes the equality test below exact, so a fade cannot
            // overshoot and run on.
            if (s.weight < s.target) s.weight = std::min(s.target, s.weight + step);
            else s.weight = std::max(s.target, s.weight - step);
            if (s.weight == s.target) {
                s.fadeRate = 0.0f;
                if (s.target <= 0.0f) {
                    stopState(s);
                    continue;
                }
            }
        }
        // With the clock stopped, no time passes and no events are collected, but the pose is
        // still written.
        if (dt > 0.0) advance(s, dt * double(s.speed));
        any = true;
    }
    if (!any) return;
    // Runs before ended clips are stopped, because stopping clears the weight and time and the
    // last pose would never be written.
    blend();
    for (auto& sp : im.states)
        if (sp->ending) stopState(*sp);
    // Comes last, when no loop over the states is running: a handler may rebind and destroy them
    // all.
    fireEvents();
}

// ---------------------------------------------------------------- time and events

void Animation::advance(State& s, double d) {
    // Returns before clearing `fresh`, so a clip started at speed 0 still fires the events at its
    // start once it moves.
    if (d == 0.0) return;
    const double len = s.clip->length();
    const double t0 = s.time, t1 = t0 + d;
    const bool fresh = s.fresh;
    s.fresh = false;

    if (s.wrap == WrapMode::Once || s.wrap == WrapMode::ClampForever) {
        float a = float(std::clamp(t0, 0.0, len)), b = float(std::clamp(t1, 0.0, len));
        // Once a ClampForever clip rests at its end, both points are equal and nothing is
        // collected again.
        if (fresh || a != b) collectEvents(s, a, b, fresh);
        s.time = std::clamp(t1, 0.0, len);
        // Only marked here; update() stops the clip after its final pose is written. ClampForever
        // is left playing to hold that pose.
        if (s.wrap == WrapMode::Once && ((d > 0.0 && t1 >= len) || (d < 0.0 && t1 <= 0.0))) s.ending = true;
        return;
    }

    // Loop and PingPong: walk the passes this step crosses. A Loop pass starts
    // afresh at 0 (its events at 0 fire again); a PingPong turn is one point,
    // so an event there fires once per turn.
    const bool loop = s.wrap == WrapMode::Loop;
    const bool forward = d > 0.0;
    double a = t0;
    bool first = fresh;
    // Each turn handles one pass. A Loop of length 1 going from 0.9 to 1.2 collects after 0.9 up
    // to 1.0, then from 0 up to and including 0.2.
    for (int guard = 0; guard < kMaxPassesPerFrame; ++guard) {
        long long k;
        if (forward) {
            // On a boundary the pass is the one about to be entered: with length 2 and a = 4,
            // forward gives pass 2 (4 to 6) and backward gives pass 1 (2 to 4).
            k = (long long)std::floor(a / len);
            // The division may round across a boundary; these two corrections keep `a` inside the
            // chosen pass, so the walk can advance.
            if (double(k + 1) * len <= a) ++k;
            if (double(k) * len > a) --k;
        } else {
            k = (long long)std::ceil(a / len) - 1;
            if (double(k) * len >= a) --k;
            if (double(k + 1) * len < a) ++k;
        }
        const double start = double(k) * len, end = start + len;
        const double b = forward ? std::min(t1, end) : std::max(t1, start);
        auto local = [&](double x) {
            double u = std::clamp(x - start, 0.0, len);
            // Odd passes run mirrored, so a point 1.5 into pass 1 of a clip of length 2 lies at
            // 0.5. The range then runs downwards and collectEvents() walks the events in reverse.
            if (!loop && positiveMod2(k) == 1) u = len - u;
            return float(u);
        };
        const bool atPassStart = forward ? a <= start : a >= end;
        collectEvents(s, local(a), local(b), first || (loop && atPassStart));
        first = false;
        a = b;
        if (a == t1) break;
    }
    // The time reaches its target even when the pass limit cut the walk short; only events are
    // skipped.
    s.time = t1;
}

// Collects events after `from` up to and including `to`, in playing order. Leaving out the start
// keeps an event on the border of two steps from firing twice.
void Animation::collectEvents(const State& s, float from, float to, bool includeStart) {
    const auto& events = s.clip->events();
    if (events.empty()) return;
    auto& out = impl_->pending;
    if (from <= to) {
        for (const auto& e : events) {
            // Stopping early relies on the events being sorted by rising time.
            if (e.time > to) break;
            if (e.time > from || (includeStart && e.time >= from)) out.push_back(&e);
        }
    } else {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->time < to) break;
            if (it->time < from || (includeStart && it->time <= from)) out.push_back(&*it);
        }
    }
}

void Animation::fireEvents() {
    auto& pending = impl_->pending;
    if (pending.empty()) return;
    GameObject* go = gameObject();
    // Handlers may play other clips; they cannot add events, which only the
    // next update collects.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const AnimationClip::Event* e = pending[i];
        bool taken = false;
        for (std::size_t c = 0; c < go->components().size(); ++c) {
            Component* comp = go->components()[c].get();
            // The call is made on each component even after one has taken the event, because |=
            // does not short-circuit.
            taken |= e->hasArg ? comp->call(e->operation, e->arg) : comp->call(e->operation);
        }
        if (!taken) log().debug("Animation on '{}': no component takes the event '{}'", go->path(), e->operation);
    }
    pending.clear();
}

// ---------------------------------------------------------------- sampling

void Animation::blend() {
    Impl& im = *impl_;
    if (im.orderDirty) {
        std::sort(im.order.begin(), im.order.end(), [](const State* a, const State* b) {
            // Equal layers must end up side by side, since the blending below handles each layer
            // as one run.
            return a->layer != b->layer ? a->layer > b->layer : a->index < b->index;
        });
        im.orderDirty = false;
    }
    // The common case, one clip at full weight, writes its samples straight through.
    const State* only = nullptr;
    int active = 0;
    for (const State* s : im.order)
        if (s->playing && s->weight > 0.0f) {
            only = s;
            ++active;
        }
    // Skips the channel sums. This gives the same pose because a single clip at full weight leaves
    // no share for the part's current pose.
    if (active == 1 && only->weight >= 1.0f) {
        const float t = only->localTime();
        for (const TrackBinding& bd : only->bindings) {
            if (bd.bone == kNoBone) continue;
            BoundPart& bone = im.bones[bd.bone];
            if (!bone.object) continue;
            const AnimationClip::Track& tr = *bd.track;
            if (tr.position.animated()) bone.transform->setLocalPosition(tr.position.sample(t, tr.interpolation));
            if (tr.rotation.animated())
                bone.transform->setLocalRotation(eulerDegreesToQuat(tr.rotation.sample(t, tr.interpolation)));
            if (tr.scale.animated()) bone.transform->setLocalScale(tr.scale.sample(t, tr.interpolation));
        }
        return;
    }

    // The sums of the previous frame are still in the parts.
    for (BoundPart& b : im.bones) {
        b.pos.reset();
        b.rot.reset();
        b.scl.reset();
    }

    // Higher layers take weight first; what they leave goes to the layers
    // below, per bone and channel. Within a layer weights above 1 are shared out.
    const std::size_t n = im.order.size();
    // Each layer takes three passes: total the weights asked for, add the samples, then reduce
    // what is left. The samples need the finished total, and `left` must not change until all
    // clips of the layer have used it.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        const int layer = im.order[i]->layer;
        while (j < n && im.order[j]->layer == layer) ++j;

        for (std::size_t k = i; k < j; ++k) {
            const State& s = *im.order[k];
            if (!s.playing || s.weight <= 0.0f) continue;
            for (const TrackBinding& bd : s.bindings) {
                if (bd.bone == kNoBone) continue;
                BoundPart& bone = im.bones[bd.bone];
                if (bd.track->position.animated()) bone.pos.layerW += s.weight;
                if (bd.track->rotation.animated()) bone.rot.layerW += s.weight;
                if (bd.track->scale.animated()) bone.scl.layerW += s.weight;
            }
        }
        for (std::size_t k = i; k < j; ++k) {
            const State& s = *im.order[k];
            if (!s.playing || s.weight <= 0.0f) continue;
            const float t = s.localTime();
            for (const TrackBinding& bd : s.bindings) {
                if (bd.bone == kNoBone) continue;
                BoundPart& bone = im.bones[bd.bone];
                const AnimationClip::Track& tr = *bd.track;
                if (tr.position.animated() && bone.pos.left > 0.0f) {
                    // Two clips at weight 1 make layerW 2 and get half each. A total below 1 is
                    // not scaled up: one clip at 0.25 takes 0.25 and leaves 0.75.
                    float w = s.weight * bone.pos.left / std::max(1.0f, bone.pos.layerW);
                    bone.pos.sum += Vec4(tr.position.sample(t, tr.interpolation), 0.0f) * w;
                }
                if (tr.rotation.animated() && bone.rot.left > 0.0f) {
                    float w = s.weight * bone.rot.left / std::max(1.0f, bone.rot.layerW);
                    Quat q = eulerDegreesToQuat(tr.rotation.sample(t, tr.interpolation));
                    Vec4 v(q.x, q.y, q.z, q.w);
                    // A quaternion and its negative are the same rotation; matching signs avoids
                    // them cancelling out. The first sample meets a zero sum and goes in
                    // unchanged.
                    if (glm::dot(bone.rot.sum, v) < 0.0f) v = -v;
                    bone.rot.sum += v * w;
                }
                if (tr.scale.animated() && bone.scl.left > 0.0f) {
                    float w = s.weight * bone.scl.left / std::max(1.0f, bone.scl.layerW);
                    bone.scl.sum += Vec4(tr.scale.sample(t, tr.interpolation), 0.0f) * w;
                }
            }
        }
        for (std::size_t k = i; k < j; ++k) {
            const State& s = *im.order[k];
            if (!s.playing || s.weight <= 0.0f) continue;
            for (const TrackBinding& bd : s.bindings) {
                if (bd.bone == kNoBone) continue;
                BoundPart& bone = im.bones[bd.bone];
                for (Channel* c : {&bone.pos, &bone.rot, &bone.scl})
                    if (c->layerW > 0.0f) {
                        // After a layer at 0.25, a lower clip at full weight gets 0.75; after a
                        // total of 1 or more, nothing is left for lower layers.
                        c->left *= std::max(0.0f, 1.0f - c->layerW);
                        // Zeroed so the next layer starts its own total, and so a second binding
                        // to this part does not reduce `left` again.
                        c->layerW = 0.0f;
                        c->touched = true;
                    }
            }
        }
        i = j;
    }

    // Weight nobody took keeps the pose the part already has, so a fade from
    // rest starts where the part stands.
    for (BoundPart& bone : im.bones) {
        if (!bone.object) continue;
        Transform& t = *bone.transform;
        // With 0.75 left over, the result is the sum plus three quarters of the current position.
        if (bone.pos.touched) t.setLocalPosition(Vec3(bone.pos.sum) + t.localPosition() * bone.pos.left);
        if (bone.rot.touched) {
            Vec4 v = bone.rot.sum;
            if (bone.rot.left > 0.0f) {
                Quat c = t.localRotation();
                Vec4 cv(c.x, c.y, c.z, c.w);
                // The current rotation is brought to the sign of the sum, for the same reason as
                // between clips.
                if (glm::dot(v, cv) < 0.0f) cv = -cv;
                v += cv * bone.rot.left;
            }
            float len2 = glm::dot(v, v);
            // Opposing rotations can cancel almost to zero; that gives no usable direction, so the
            // part keeps its rotation.
            if (len2 > 1e-12f) t.setLocalRotation(Quat(v.w, v.x, v.y, v.z));
        }
        if (bone.scl.touched) t.setLocalScale(Vec3(bone.scl.sum) + t.localScale() * bone.scl.left);
    }
}

// The operations bind to the versions taking a std::string or nothing; the cast picks the stop()
// that stops all clips.
DL_COMPONENT(Animation) {
    b.field("clips", &Animation::clips)
        .field("defaultClip", &Animation::defaultClip)
        .field("playAutomatically", &Animation::playAutomatically)
        .op("play", &Animation::playClip)
        .op("stop", static_cast<void (Animation::*)()>(&Animation::stop))
        .op("crossFade", &Animation::crossFadeClip);
}

} // namespace dl
