/*
 * Declares the scene node that owns its components and links to its parent and children by plain
 * pointers. Components are attached through one private path, whether created by template or by
 * type name, and are found again by dynamic_cast or by name. Lookups skip components marked as
 * being destroyed, though those stay in the list until removed. World, Transform and Component are
 * friends because they work directly on the flags and links kept here.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace dl {

// A node of the scene: name, tag, layer, active flag, a transform and its
// components. Objects are owned by the engine; hold them through Ref<>.
class World;

class GameObject : public Object {
public:
    GameObject(World* world, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Keeps the low five bits, so the layer is always 0 to 31: 32 becomes 0 and -1 becomes 31.
    void setLayer(int layer) { layer_ = layer & 31; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    bool keepAcrossLoads() const { return keep_; }
    void setKeepAcrossLoads(bool keep);

    bool isDestroying() const { return destroying_; }

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        // The component's constructor runs before attach sets its owner, so it must not call
        // transform(), engine() or world(); awake is the place for that.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), &typeid(T));
        return raw;
    }
    Component* addComponentByName(std::string_view typeName);
    template <class T>
    T* getComponent() const {
        // The cast also matches base classes, so asking for a base returns the first component
        // derived from it. Disabled components count too.
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        // Appends to the list without clearing it, so a caller reusing a vector must empty it
        // first.
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponentByName(std::string_view typeName) const;
    // The raw list, including components that are being destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Hierarchy conveniences.
    GameObject* parent() const;
    GameObject* root() const;
    GameObject* findChild(std::string_view path) const;
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c, const std::type_info* type);
    void updateActiveInHierarchy(bool parentActive);

    World* world_;
    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of this object's flag and its ancestors' flags. It starts false although
    // activeSelf_ starts true.
    bool activeInHierarchy_ = false;
    // setKeepAcrossLoads writes this on the root, so on a child keepAcrossLoads() does not show
    // the hierarchy's setting.
    bool keep_ = false;
    bool destroying_ = false;
    bool committed_ = false; // part of the live world (not a scene being built)
    std::size_t worldIndex_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    // Not owning: these pointers must be unlinked before a child is freed.
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // Depth first, starting with this object. Without includeInactive an inactive object's own
    // components are passed over.
    if (includeInactive || activeInHierarchy_)
        if (auto* t = getComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    // Begins with this object itself and ignores active state all the way up.
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

} // namespace dl
