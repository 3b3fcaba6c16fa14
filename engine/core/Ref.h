#pragma once
#include <memory>
#include <type_traits>

namespace engine {

// Shared by an engine object and every handle to it; cleared when the object is destroyed.
struct Liveness {
    bool alive = true;
};
using LivenessPtr = std::shared_ptr<Liveness>;

// A non-owning handle that answers false once its target has been destroyed (the "liveness test").
// T must offer liveness() returning LivenessPtr (SceneObject, Component, Transform and assets do).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target_) liveness_ = target_->liveness();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.unsafeGet()), liveness_(other.livenessPtr()) {}

    explicit operator bool() const { return alive(); }
    bool alive() const { return target_ && liveness_ && liveness_->alive; }

    // Null once the target is gone.
    T* get() const { return alive() ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // The raw pointer even when the target is gone; only for identity comparisons.
    T* unsafeGet() const { return target_; }
    const LivenessPtr& livenessPtr() const { return liveness_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return !alive(); }

    void reset() {
        target_ = nullptr;
        liveness_.reset();
    }

private:
    T* target_ = nullptr;
    LivenessPtr liveness_;
};

// Liveness-aware dynamic cast between refs.
template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
