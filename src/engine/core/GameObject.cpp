/*
 * Keeps a scene object's name, tag, active state and component list in step with the world that
 * indexes them. Setters change the object first and then tell the world, but only once the object
 * is committed; before that they just store values. Active state flows down the tree from parent
 * to child, while the keep flag and path look up towards the root.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace dl {

GameObject::GameObject(World* world, std::string name)
    : world_(world), engine_(&world->engine()), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    // The world is given the old name as well, since the object is still indexed under it.
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (committed_) world_->reindexName(this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (committed_) world_->reindexTag(this, old);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (committed_)
        updateActiveInHierarchy(parentActive);
    else
        activeInHierarchy_ = active && parentActive;
}

// An object is active when its own flag and its parent's result are both true: a child with its
// flag set under an inactive parent gets false. The world hears about a parent before its
// children.
void GameObject::updateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        world_->onActiveChanged(this, now);
    }
    for (GameObject* c : children_) c->updateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::setKeepAcrossLoads(bool keep) {
    // Only whole hierarchies survive a load; the flag lives on the root.
    GameObject* r = root();
    r->keep_ = keep;
}

void GameObject::attach(std::unique_ptr<Component> c, const std::type_info* type) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // addComponentByName fills in the type itself and passes null, so a type already set is kept.
    // A class missing from the registry leaves it null.
    if (!raw->type_ && type) raw->type_ = TypeRegistry::instance().find(std::type_index(*type));
    components_.push_back(std::move(c));
    // Comes last, so the world sees a component that already has its owner and its place in the
    // list.
    if (committed_) world_->onComponentAdded(raw);
}

Component* GameObject::addComponentByName(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    if (!t || !t->isComponent || !t->createComponent) return nullptr;
    auto c = t->createComponent();
    if (!c) return nullptr;
    c->type_ = t;
    Component* raw = c.get();
    attach(std::move(c), nullptr);
    return raw;
}

// Matches a component's own type name or one of its listed bases; the first match in order of
// attachment wins.
Component* GameObject::getComponentByName(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->destroying_ || !c->type_) continue;
        if (c->type_->name == typeName) return c.get();
        for (auto& b : c->type_->bases)
            if (b == typeName) return c.get();
    }
    return nullptr;
}

GameObject* GameObject::parent() const { return parent_; }

GameObject* GameObject::root() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<GameObject*>(o);
}

GameObject* GameObject::findChild(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? t->gameObject() : nullptr;
}

// Joins names from the root down, as in "Level/Door/Handle", with no leading slash.
std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

} // namespace dl
