/*
 * Owns the game objects of a running world and takes their components through waking, enabling,
 * starting and destruction, along with timed calls and coroutines. New objects enter through
 * adoptObject(), alone or as a batch in commit(); new components are enlisted as pending, and
 * mergePending() moves them into components_, whose indices the hook lists use. Calls into game
 * code may add or destroy things at any moment, so destruction is queued while inFrame_ is set,
 * list slots are nulled or flagged rather than erased, and processDestroyQueue() frees objects
 * later.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace dl {

// The initialisers read config_, not the parameter, which has been moved from by then. config_
// must therefore be declared before random_, screenW_ and screenH_.
World::World(Engine& engine, EngineConfig config, std::unique_ptr<Clock> clock)
    : config_(std::move(config)), clock_(std::move(clock)), random_(config_.seed), engine_(&engine),
      screenW_(config_.screenWidth), screenH_(config_.screenHeight) {
    if (!clock_) clock_ = std::make_unique<FixedClock>();
    components_.reserve(4096);
    hookUse_.reserve(4096);
    for (auto& l : hookLists_) l.reserve(4096);
    pendingComponents_.reserve(1024);
    startQueue_.reserve(1024);
    scratchStarts_.reserve(1024);
    invokes_.reserve(256);
    dueScratch_.reserve(256);
    routines_.reserve(256);
}

World::~World() { tearDown(); }

void World::tearDown() {
    // Without calling game hooks: the world is going away as a whole.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    // Coroutine handles do not free their frames by themselves, hence the explicit destroy() above
    // before the entries go.
    routines_.clear();
    invokes_.clear();
    roots_.clear();
    // Everything is marked dead before the first object is freed, so a destructor that checks
    // another object's liveness gets the same answer whatever the order.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    objects_.clear();
}

// ---------------------------------------------------------------- objects

void World::adoptObject(std::unique_ptr<GameObject> o) {
    GameObject* raw = o.get();
    raw->committed_ = true;
    // Must equal the object's position in objects_: destroyNow() uses it to find and swap out the
    // entry without a search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(o));
    byName_[raw->name_].push_back(raw);
    byTag_[raw->tag_].push_back(raw);
    if (!raw->parent_) roots_.push_back(raw);
}

// The object is adopted as a root first; setParent() then reaches reparented(), which takes it off
// roots_ and applies the parent's activity. The local pose is kept, so a new child starts at its
// parent's origin.
GameObject* World::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = o.get();
    adoptObject(std::move(o));
    raw->activeInHierarchy_ = true;
    if (parent) raw->transform_.setParent(&parent->transform_, false);
    return raw;
}

// The object stays out of objects_, roots_ and the name and tag indexes until commit() hands it to
// adoptObject().
std::unique_ptr<GameObject> World::createDetached(std::string name) {
    return std::make_unique<GameObject>(this, std::move(name));
}

// Works in strict phases over the whole batch: adopt, set activity, enlist, wake, enable. It
// empties `objects` and appends the parentless ones to `rootsOut`; an object whose parent was
// linked beforehand is not reported there.
void World::commit(std::vector<std::unique_ptr<GameObject>>& objects, std::vector<GameObject*>& rootsOut) {
    // Hooks that run here may destroy objects of the batch; that must wait
    // until every object has been woken, as it would inside a frame.
    bool wasInFrame = inFrame_;
    inFrame_ = true;
    // Ownership moves into objects_ below, so the later phases walk these plain pointers, which
    // keep the batch's order.
    std::vector<GameObject*> raw;
    raw.reserve(objects.size());
    for (auto& o : objects) raw.push_back(o.get());
    for (auto& o : objects) adoptObject(std::move(o));
    objects.clear();
    for (GameObject* o : raw)
        if (!o->parent_) rootsOut.push_back(o);
    // Activity flows down from each root.
    struct Walk {
        static void set(GameObject* o, bool parentActive) {
            o->activeInHierarchy_ = o->activeSelf_ && parentActive;
            for (GameObject* c : o->children_) set(c, o->activeInHierarchy_);
        }
    };
    for (GameObject* r : rootsOut) Walk::set(r, r->parent_ ? r->parent_->activeInHierarchy_ : true);
    for (GameObject* o : raw)
        for (auto& c : o->components_) enlist(c.get());
    // Every component of the new objects wakes before any is enabled, so
    // awake() may find the others and enable hooks see a complete scene.
    for (GameObject* o : raw)
        if (o->activeInHierarchy_ && !o->destroying_)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                // Looked up by index each round, because awake() may add components and so move
                // the vector.
                Component* c = o->components_[i].get();
                if (!c->awoken_ && !c->destroying_) {
                    // Set before the call, so that a hook which leads back here or to
                    // onActiveChanged() cannot wake the component twice.
                    c->awoken_ = true;
                    c->awake();
                }
            }
    // Activity and flags are read again, as awake() may have switched objects off or marked them
    // for destruction.
    for (GameObject* o : raw)
        if (o->activeInHierarchy_ && !o->destroying_)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->enabled_ && c->awoken_ && !c->destroying_) c->onEnable();
            }
    // Restored, not cleared: a commit made from inside a frame leaves the destroy queue to that
    // frame.
    inFrame_ = wasInFrame;
    if (!inFrame_) processDestroyQueue();
}

// On an inactive object the component is only enlisted; onActiveChanged() wakes and enables it
// when the object is switched on.
void World::onComponentAdded(Component* c) {
    GameObject* o = c->gameObject_;
    ++structureVersion_;
    if (!c->inEngineList_) enlist(c);
    if (o->activeInHierarchy_) {
        // A hook that destroys its own object (a second analytics sink does)
        // must not free it under this call: destruction waits, as in a frame.
        const bool wasInFrame = inFrame_;
        inFrame_ = true;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->destroying_) c->onEnable();
        inFrame_ = wasInFrame;
        if (!inFrame_) processDestroyQueue();
    }
}

// Handles the components of `o` itself, not those of its children. Switching off ends coroutines
// for good, while timed calls are left alone and still come due on an inactive object.
void World::onActiveChanged(GameObject* o, bool nowActive) {
    ++structureVersion_;
    if (nowActive) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroying_) continue;
            // runStarts() drops dormant components from its queue, so one that has not started
            // must be queued again here.
            if (c->inEngineList_) dueToStart(c);
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_) c->onEnable();
        }
    } else {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && c->enabled_ && !c->destroying_) c->onDisable();
            stopRoutines(c, {}, true);
        }
    }
}

// Keeps the order of the remaining objects, which decides whom find() returns among namesakes. A
// list left empty is removed with its key, so names no longer in use do not pile up.
void World::removeFromIndex(NameIndex& index, const std::string& key, GameObject* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), o), v.end());
    if (v.empty()) index.erase(it);
}

// Expects name_ to hold the new name already. The object goes to the end of that name's list,
// behind those who had it before.
void World::reindexName(GameObject* o, const std::string& oldName) {
    removeFromIndex(byName_, oldName, o);
    byName_[o->name_].push_back(o);
}

void World::reindexTag(GameObject* o, const std::string& oldTag) {
    removeFromIndex(byTag_, oldTag, o);
    byTag_[o->tag_].push_back(o);
}

// Objects not yet committed are ignored, since adoptObject() will sort them into roots_ itself. A
// move from one parent to another leaves roots_ untouched; only gaining or losing a parent
// altogether changes it.
void World::reparented(GameObject* o, GameObject* oldParent) {
    if (!o->committed_) return;
    ++structureVersion_;
    if (!oldParent && o->parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    if (oldParent && !o->parent_) roots_.push_back(o);
    o->updateActiveInHierarchy(o->parent_ ? o->parent_->activeInHierarchy_ : true);
}

// Copies the subtree in two passes. The first creates objects and components and sets plain
// fields; the second sets references, which may point at something copied later than the field
// that holds it. No hook runs until commit(), so awake() sees the finished copy.
GameObject* World::instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::unique_ptr<GameObject>> made;
    struct Pending {
        const Component* from;
        Component* to;
    };
    std::vector<Pending> comps;
    // Structure and plain fields first.
    std::function<GameObject*(const GameObject*, GameObject*)> copy = [&](const GameObject* src,
                                                                            GameObject* dstParent) {
        auto o = createDetached(src->name_);
        GameObject* d = o.get();
        d->tag_ = src->tag_;
        d->layer_ = src->layer_;
        d->activeSelf_ = src->activeSelf_;
        d->transform_.setLocalPosition(src->transform_.localPosition());
        d->transform_.setLocalRotation(src->transform_.localRotation());
        d->transform_.setLocalScale(src->transform_.localScale());
        // Linked by hand instead of through setParent(), so the copied local pose stays as it is.
        if (dstParent) {
            d->parent_ = dstParent;
            dstParent->children_.push_back(d);
        }
        // Objects and components share this map, so a reference to either kind can be redirected
        // in the second pass.
        map[src] = d;
        made.push_back(std::move(o));
        for (auto& c : src->components_) {
            if (c->destroying_) continue;
            const TypeInfo* t = c->type_;
            if (!t || !t->createComponent) {
                log().warn("instantiate: component without registered type on '{}' is not copied", src->path());
                continue;
            }
            auto nc = t->createComponent();
            nc->type_ = t;
            nc->enabled_ = c->enabled_;
            for (const auto& f : t->fields)
                if (!f.holdsReferences()) f.set(static_cast<Component*>(nc.get()), f.get(static_cast<const Component*>(c.get())), d, nullptr);
            map[c.get()] = nc.get();
            comps.push_back({c.get(), nc.get()});
            nc->gameObject_ = d;
            d->components_.push_back(std::move(nc));
        }
        for (GameObject* ch : src->children_)
            if (!ch->destroying_) copy(ch, d);
        return d;
    };
    GameObject* top = copy(original, nullptr);
    // References into the copied hierarchy follow the copy; others stay.
    std::vector<Object*> refs;
    for (auto& p : comps) {
        for (const auto& f : p.from->type_->fields) {
            if (!f.holdsReferences()) continue;
            // Bindings are set from their value with the copy's object as context, and do not go
            // through the map.
            if (f.kind == FieldKind::Binding) {
                f.set(static_cast<Component*>(p.to), f.get(static_cast<const Component*>(p.from)), p.to->gameObject_, nullptr);
                continue;
            }
            refs.clear();
            f.getRefs(static_cast<const Component*>(p.from), refs);
            // If A refers to its child B and to an outside object C, the copy of A refers to the
            // copy of B but still to C.
            for (auto& r : refs) {
                auto it = map.find(r);
                if (it != map.end()) r = it->second;
            }
            // Lists must have the right length before their items are set: as many empty
            // handles (the original's paths cannot be resolved here, which left copies empty).
            if (f.kind == FieldKind::List)
                f.set(static_cast<Component*>(p.to), Json(std::vector<Json>(refs.size(), Json(nullptr))),
                      p.to->gameObject_, nullptr);
            f.setRefs(static_cast<Component*>(p.to), refs);
        }
    }
    // Linked before commit(), so that adoptObject() does not put the copy on roots_ and newRoots
    // stays empty.
    if (parent) {
        top->parent_ = parent;
        parent->children_.push_back(top);
        top->transform_.markDirty();
    }
    std::vector<GameObject*> newRoots;
    commit(made, newRoots);
    // The batch's own root has a parent outside it: activity (and so waking)
    // comes from that parent, as for a prefab made under one.
    if (parent) reparented(top, nullptr);
    return top;
}

// The pose is in world space and is applied after the other overload returns, so awake() and
// onEnable() of an active copy have already run with the original's local pose.
GameObject* World::instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    GameObject* o = instantiate(original, parent);
    if (o) o->transform_.setPositionAndRotation(position, rotation);
    return o;
}

// A delayed object stays fully usable until its time: at time 10 a delay of 2.5 is carried out by
// the first runDelayedDestroys() at 12.5 or later. Without delay, destroying_ hides it from the
// find functions at once, even if it is freed only later.
void World::destroy(GameObject* object, float delay) {
    if (!object || !object->isAlive()) return;
    if (delay > 0.0f) {
        // Held by Ref, so an object destroyed sooner by other means just leaves an empty entry.
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    if (object->destroying_) return;
    object->destroying_ = true;
    destroyQueue_.push_back(object);
    if (!inFrame_) processDestroyQueue();
}

void World::destroy(Component* component) {
    if (!component || !component->isAlive() || component->destroying_) return;
    componentDestroyQueue_.push_back(component);
    component->destroying_ = true;
    if (!inFrame_) processDestroyQueue();
}

// Lists a parent before its children, the order in which destroyNow() calls the hooks.
void World::collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children_) collectSubtree(c, out);
}

// Leaves the component in its object's list; processDestroyQueue() erases it there, which frees
// it.
void World::destroyComponentNow(Component* c) {
    ++structureVersion_;
    if (c->awoken_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->onDisable();
    // A component that never woke gets no onDestroy(), so the two hooks stay paired.
    if (c->awoken_) c->onDestroy();
    // Cancelled after the hooks, so that calls or coroutines they set up for this component end as
    // well.
    cancelInvokes(c, {}, true);
    stopRoutines(c, {}, true);
    if (c->inEngineList_) {
        if (!c->started_ && c->isAlive()) --notStarted_;
        auto it = std::find(components_.begin(), components_.end(), c);
        if (it != components_.end()) {
            *it = nullptr;
            // The slot is nulled, not erased, because hookLists_ and listIndex_ refer to positions
            // in components_. mergePending() closes the gaps.
            componentsHaveHoles_ = true;
        }
        pendingComponents_.erase(std::remove(pendingComponents_.begin(), pendingComponents_.end(), c),
                                 pendingComponents_.end());
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
    }
    c->markDead();
}

// Takes the subtree down in phases: onDisable() for all, onDestroy() for all, unlinking, marking
// dead, cleaning the lists, and only then freeing. During the hooks, components can therefore
// still reach each other throughout the subtree.
void World::destroyNow(GameObject* root) {
    if (!root->isAlive()) return;
    ++structureVersion_;
    std::vector<GameObject*> all;
    collectSubtree(root, all);
    for (GameObject* o : all) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            if (c->awoken_ && c->enabled_ && o->activeInHierarchy_ && !c->destroying_) c->onDisable();
        }
    }
    for (GameObject* o : all)
        for (auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    // Only the top needs unlinking from outside; links inside the subtree vanish with it.
    if (GameObject* p = root->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
        root->parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            c->destroying_ = true;
            cancelInvokes(c.get(), {}, true);
            stopRoutines(c.get(), {}, true);
            if (c->inEngineList_) {
                if (!c->started_ && c->isAlive()) --notStarted_;
                // The slot is compared as well, because a component still pending has no valid
                // listIndex_ yet.
                if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c.get()) {
                    components_[c->listIndex_] = nullptr;
                    componentsHaveHoles_ = true;
                }
            }
            c->markDead();
        }
        o->markDead();
    }
    // One sweep per name and tag of the subtree, however many of its objects
    // share one: a pass per object made the clean-up of a big level quadratic.
    // (The names live in the objects, which are freed only below.)
    {
        std::unordered_set<std::string_view> names, tags;
        // Finds entries to drop by liveness, so it works only after the loop above has marked the
        // objects dead.
        auto sweep = [](NameIndex& index, const std::string& key) {
            auto it = index.find(key);
            if (it == index.end()) return;
            auto& v = it->second;
            v.erase(std::remove_if(v.begin(), v.end(), [](GameObject* g) { return !g->isAlive(); }), v.end());
            if (v.empty()) index.erase(it);
        };
        for (GameObject* o : all) {
            // insert() reports true only the first time, so a hundred objects of one name cost a
            // single sweep.
            if (names.insert(o->name_).second) sweep(byName_, o->name_);
            if (tags.insert(o->tag_).second) sweep(byTag_, o->tag_);
        }
    }
    // Pending lists may still hold components of these objects.
    auto dead = [](Component* c) { return c == nullptr || !c->isAlive(); };
    pendingComponents_.erase(std::remove_if(pendingComponents_.begin(), pendingComponents_.end(), dead),
                             pendingComponents_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
    for (GameObject* o : all) {
        std::size_t i = o->worldIndex_;
        if (i < objects_.size() && objects_[i].get() == o) {
            std::unique_ptr<GameObject> doomed = std::move(objects_[i]);
            // The last object fills the gap, so removal needs no shifting: freeing B from A, B, C,
            // D leaves A, D, C, and D takes index 1. The last entry itself is just popped, which
            // avoids moving it onto itself.
            if (i + 1 != objects_.size()) {
                objects_[i] = std::move(objects_.back());
                objects_[i]->worldIndex_ = i;
            }
            objects_.pop_back();
            // Children were collected above; drop their links so the owner
            // can free them one by one.
            doomed->children_.clear();
            doomed.reset();
        }
    }
}

// Repeats until both queues stay empty, since the hooks called here may queue more. Swapping each
// queue out first lets them do so without disturbing the loop.
void World::processDestroyQueue() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (!c->isAlive()) continue;
            GameObject* o = c->gameObject_;
            destroyComponentNow(c);
            auto& v = o->components_;
            auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
            if (it != v.end()) v.erase(it);
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        // Refs, because one destruction can free another entry: if a parent and its child are both
        // queued, the parent takes the child along and the child's Ref comes back empty.
        std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs)
            if (GameObject* o = r.get()) destroyNow(o);
    }
}

void World::destroyAllExceptKept() {
    ++structureVersion_;
    // Collected first, as destroyNow() erases from roots_. Only the root's keep_ counts; a kept
    // child under a root that is not kept goes with it.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : roots_)
        if (!r->keep_) doomed.emplace_back(r);
    for (auto& d : doomed)
        if (GameObject* o = d.get()) destroyNow(o);
    processDestroyQueue();
    // Delayed destructions of kept objects remain scheduled; only entries whose object is gone are
    // dropped.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object; }),
                           delayedDestroys_.end());
}

// A plain name is looked up at any depth, while anything with a slash is a path from a root: "A"
// may find a child, "/A" only a root. Inactive objects are not returned in either case.
GameObject* World::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        auto it = byName_.find(nameOrPath);
        if (it == byName_.end()) return nullptr;
        for (GameObject* o : it->second)
            if (o->activeInHierarchy_ && !o->destroying_) return o;
        return nullptr;
    }
    GameObject* o = findPath(nameOrPath);
    return (o && o->activeInHierarchy_) ? o : nullptr;
}

// Unlike find(), may return an inactive object. If several roots share the first name, each is
// tried until one has the rest of the path.
GameObject* World::findPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != head || r->destroying_) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* c = r->findChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroying_) return o;
    return nullptr;
}

// Appends to `out` without clearing it.
void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroying_) out.push_back(o);
}

// Also matches the names of base types. Components still pending are searched too, so one added
// during this frame can be found; an inactive or disabled match is returned only if there is no
// active one.
Component* World::findComponentByTypeName(std::string_view typeName) const {
    auto matches = [&](Component* c) {
        if (!c || c->destroying_ || !c->type_) return false;
        if (c->type_->name == typeName) return true;
        for (auto& b : c->type_->bases)
            if (b == typeName) return true;
        return false;
    };
    Component* inactive = nullptr;
    for (const auto* list : {&components_, &pendingComponents_})
        for (Component* c : *list)
            if (matches(c)) {
                if (c->isActiveAndEnabled()) return c;
                if (!inactive) inactive = c;
            }
    return inactive;
}

// ---------------------------------------------------------------- frame

void World::mergePending() {
    // Gaps are closed before new components are appended. This shifts positions, so listIndex_ and
    // hookUse_, which runs parallel to components_, are renewed and the hook lists have to be
    // rebuilt.
    if (componentsHaveHoles_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        hookUse_.resize(components_.size());
        for (std::size_t i = 0; i < components_.size(); ++i) {
            components_[i]->listIndex_ = i;
            hookUse_[i] = components_[i]->hooksInUse();
        }
        componentsHaveHoles_ = false;
        hookListsStale_ = true;
    }
    if (!pendingComponents_.empty()) {
        for (Component* c : pendingComponents_) {
            if (!c->isAlive()) continue;
            const std::size_t i = components_.size();
            c->listIndex_ = i;
            components_.push_back(c);
            const std::uint8_t use = c->hooksInUse();
            hookUse_.push_back(use);
            // Stale lists are rebuilt below with the new components included; adding them here as
            // well would be wasted work. With a mask of binary 0101 the index goes into lists 0
            // and 2.
            if (!hookListsStale_)
                for (int h = 0; h < 4; ++h)
                    if (use & (1u << h)) hookLists_[h].push_back(std::uint32_t(i));
        }
        pendingComponents_.clear();
    }
    if (hookListsStale_) rebuildHookLists();
}

// Dereferences every slot, so it may run only once mergePending() has removed the null ones.
void World::rebuildHookLists() {
    for (auto& l : hookLists_) l.clear();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        hookUse_[i] = components_[i]->hooksInUse(); // a hook one instance left may drop the whole class
        for (int h = 0; h < 4; ++h)
            if (hookUse_[i] & (1u << h)) hookLists_[h].push_back(std::uint32_t(i));
    }
    hookListsStale_ = false;
}

void World::onHookUnused(Component* c) {
    // A pending component fails this test and needs nothing: mergePending() asks for its hooks
    // when it moves in.
    if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) {
        hookUse_[c->listIndex_] = c->hooksInUse();
        hookListsStale_ = true; // the pass under way skips it by hookUse_; the lists follow later
    }
}

void World::runStarts() {
    if (startQueue_.empty()) return;
    scratchStarts_.clear();
    // After the swap startQueue_ is empty, so whatever start() brings in waits for the next call.
    scratchStarts_.swap(startQueue_);
    // Woken in any order, they start in the order they were added.
    std::sort(scratchStarts_.begin(), scratchStarts_.end(),
              [](const Component* a, const Component* b) { return a->startSeq_ < b->startSeq_; });
    for (std::size_t i = 0; i < scratchStarts_.size(); ++i) {
        Component* c = scratchStarts_[i];
        // A component switched off and on again may have been queued more than once; started_ lets
        // only the first entry through.
        if (!c || !c->isAlive() || c->started_) continue;
        // A dormant one is dropped: waking or enabling it queues it again.
        if (c->isActiveAndEnabled()) {
            c->started_ = true;
            --notStarted_;
            c->start();
        }
    }
    scratchStarts_.clear();
}

void World::runDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    for (auto& d : delayedDestroys_)
        if (GameObject* o = d.object.get(); o && d.due <= time_.time) {
            // An emptied Ref is the sign by which the sweep below removes the entry.
            d.object.reset();
            destroy(o);
        }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object; }),
                           delayedDestroys_.end());
}


// ---------------------------------------------------------------- timed calls

void World::addInvoke(Component* owner, std::string_view name, float delay, float repeat, std::function<void()> fn,
                       const OpInfo* op) {
    // A negative delay counts as none. The life cell lets later passes see that the owner is gone
    // without touching the owner, and the sequence number keeps calls due at the same time in the
    // order they were added.
    invokes_.push_back(Invocation{owner, owner->lifeCell(), std::string(name), time_.time + double(std::max(0.0f, delay)),
                                  repeat, std::move(fn), op, invokeSeq_++, false});
}

// Only flags the entries: runInvokes() may be in the middle of a pass and holds indices into the
// vector.
void World::cancelInvokes(const Component* owner, std::string_view name, bool all) {
    for (auto& inv : invokes_)
        if (inv.owner == owner && (all || inv.name == name)) inv.cancelled = true;
}

bool World::hasInvoke(const Component* owner, std::string_view name, bool any) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == owner && inv.life->alive && (any || inv.name == name)) return true;
    return false;
}

// Picks the calls due now, sorts them by due time and runs them. Calls added meanwhile are not in
// the picked set and wait for the next pass, even with no delay.
void World::runInvokes() {
    if (invokes_.empty()) return;
    dueScratch_.clear();
    // The small tolerance keeps rounding in the summed times from putting a call off by a frame.
    double now = time_.time + 1e-9;
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        auto& inv = invokes_[i];
        if (!inv.cancelled && inv.life->alive && inv.due <= now) dueScratch_.push_back(i);
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
        const auto& x = invokes_[a];
        const auto& y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (std::size_t k = 0; k < dueScratch_.size(); ++k) {
        // Indices stay valid while game code runs, since new calls are appended and cancelled ones
        // are erased only at the end.
        std::size_t i = dueScratch_[k];
        // Checked again because a call run earlier in this pass may have cancelled this one or
        // ended its owner.
        if (invokes_[i].cancelled || !invokes_[i].life->alive) continue;
        Component* owner = invokes_[i].owner;
        const OpInfo* op = invokes_[i].op;
        if (invokes_[i].repeat > 0.0f) {
            // Counted from the planned time, not from now, so the rhythm does not drift. A late
            // call catches up once per pass: due at 1.0 with a repeat of 0.5 and a clock at 2.2,
            // it runs and is next due at 1.5.
            invokes_[i].due += invokes_[i].repeat;
        } else {
            // Flagged before the call, so hasInvoke() already reports a one-shot call as gone
            // while it runs.
            invokes_[i].cancelled = true;
        }
        if (op) {
            op->call(static_cast<Component*>(owner), 0, std::string());
        } else if (invokes_[i].fn) {
            // The call may add invokes and so move the vector; run a copy.
            auto fn = invokes_[i].repeat > 0.0f ? invokes_[i].fn : std::move(invokes_[i].fn);
            fn();
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const Invocation& inv) { return inv.cancelled || !inv.life->alive; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- routines

void World::addRoutine(Component* owner, Routine routine, std::string_view name) {
    // Takes the handle over from the Routine; from here on the world must destroy it.
    Routine::Handle h = routine.release();
    if (!h) return;
    routines_.push_back(RoutineEntry{owner, owner->lifeCell(), std::string(name), h, Routine::Wait::None, 0.0, false});
    // The first step runs at once, before addRoutine() returns, not in the next frame.
    resumeRoutine(routines_.back());
}

void World::resumeRoutine(RoutineEntry& entry) {
    Routine::Handle h = entry.handle;
    // Kept as an index because the coroutine may start others and so move the vector, which would
    // leave `entry` dangling.
    std::size_t index = std::size_t(&entry - routines_.data());
    h.resume();
    RoutineEntry& r = routines_[index]; // the vector may have grown meanwhile
    if (h.done()) {
        // Only flagged; runRoutines() destroys the frame and removes the entry.
        r.stopped = true;
        return;
    }
    auto& p = h.promise();
    r.wait = p.wait;
    switch (p.wait) {
    case Routine::Wait::Scaled: r.until = time_.time + p.until; break;
    case Routine::Wait::Real: r.until = time_.realtimeSinceStartup + p.until; break;
    default:
        // Outside a frame the count already names the next frame.
        r.wait = Routine::Wait::Frames;
        // In a frame with count 7 the routine waits for 8.
        r.until = double(time_.frameCount + (inFrame_ ? 1 : 0));
        break;
    }
    // Reset so that a later suspension which sets no wait of its own means the next frame and does
    // not repeat an old delay.
    p.wait = Routine::Wait::None;
}

void World::runRoutines() {
    if (routines_.empty()) return;
    // Routines added during the pass have already run their first step, so they are left out of
    // it.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        if (r.stopped || !r.life->alive) {
            r.stopped = true;
            continue;
        }
        bool ready = false;
        switch (r.wait) {
        case Routine::Wait::Scaled: ready = time_.time + 1e-9 >= r.until; break;
        case Routine::Wait::Real: ready = time_.realtimeSinceStartup + 1e-9 >= r.until; break;
        default: ready = double(time_.frameCount) >= r.until; break;
        }
        if (ready) resumeRoutine(r);
    }
    // Frames are destroyed only after the pass: a coroutine may stop itself, and destroying one
    // while it is running is undefined.
    bool any = false;
    for (auto& r : routines_)
        if (r.stopped) {
            if (r.handle) r.handle.destroy();
            r.handle = {};
            any = true;
        }
    if (any)
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.stopped; }),
                        routines_.end());
}

// Only flags the entries, so it can be called from inside a coroutine, including the one being
// stopped.
void World::stopRoutines(const Component* owner, std::string_view name, bool all) {
    for (auto& r : routines_)
        if (r.owner == owner && (all || r.name == name)) r.stopped = true;
}

void World::stopRoutinesOfSubtree(GameObject* root) {
    std::vector<GameObject*> all;
    collectSubtree(root, all);
    for (GameObject* o : all)
        for (auto& c : o->components_) stopRoutines(c.get(), {}, true);
}

} // namespace dl
