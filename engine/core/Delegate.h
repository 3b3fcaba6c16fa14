#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/core/Ref.h"

namespace engine {

template <class Signature>
class Delegate;

// A callable with identity, so that listener lists can remove "the same callback" again.
// Two delegates are equal when they name the same object and member function, the same free
// function, or carry the same explicit key. A delegate bound to an engine object (one with
// liveness()) does nothing once that object is destroyed, instead of calling into freed memory.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    template <class T>
    static Delegate bind(T* object, R (T::*method)(A...)) {
        Delegate d;
        d.object_ = object;
        storeKey(d.key_, method);
        d.kind_ = Kind::Member;
        d.call_ = [object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); };
        if constexpr (requires { object->liveness(); }) d.liveness_ = object->liveness();
        return d;
    }

    static Delegate function(R (*fn)(A...)) {
        Delegate d;
        storeKey(d.key_, fn);
        d.kind_ = Kind::Free;
        d.call_ = fn;
        return d;
    }

    // Any callable, identified by (owner, id): remove it again with a delegate of the same pair.
    template <class F>
    static Delegate keyed(const void* owner, int id, F&& fn) {
        Delegate d;
        d.object_ = owner;
        storeKey(d.key_, id);
        d.kind_ = Kind::Keyed;
        d.call_ = std::forward<F>(fn);
        return d;
    }

    // Any callable without identity: equal only to copies of itself.
    template <class F>
    static Delegate lambda(F&& fn) {
        static int counter = 0;
        return keyed(&counter, ++counter, std::forward<F>(fn));
    }

    explicit operator bool() const { return static_cast<bool>(call_); }

    bool targetAlive() const {
        if (!liveness_) return true;
        auto l = liveness_->lock();
        return l && l->alive;
    }

    R operator()(A... args) const {
        if (!call_ || !targetAlive()) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return call_(std::forward<A>(args)...);
    }

    bool operator==(const Delegate& o) const {
        return kind_ == o.kind_ && object_ == o.object_ && key_ == o.key_;
    }

private:
    enum class Kind { None, Member, Free, Keyed };
    using Key = std::array<unsigned char, 16>;

    template <class P>
    static void storeKey(Key& key, const P& p) {
        static_assert(sizeof(P) <= sizeof(Key));
        key.fill(0);
        std::memcpy(key.data(), &p, sizeof(P));
    }

    Kind kind_ = Kind::None;
    const void* object_ = nullptr;
    Key key_{};
    std::function<R(A...)> call_;
    std::optional<std::weak_ptr<Liveness>> liveness_;
};

}  // namespace engine
