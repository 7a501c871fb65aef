#pragma once
#include <memory>

namespace dl {

// Shared liveness flag of an object; handles keep the flag, not the object.
struct LifeCell {
    bool alive = true;
};

// Base of everything a scene can refer to: game objects and components.
class Object {
public:
    Object() : life_(std::make_shared<LifeCell>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }
    const std::shared_ptr<LifeCell>& lifeCell() const { return life_; }
    bool isAlive() const { return life_->alive; }

protected:
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeCell> life_;
};

// A weak handle to a scene object or component. Once the target is destroyed
// the handle reads as empty, so code written as `if (auto* x = ref.get())`
// does nothing when the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        cell_ = p ? static_cast<const Object*>(p)->lifeCell() : nullptr;
    }
    T* get() const { return (cell_ && cell_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeCell> cell_;
};

} // namespace dl
