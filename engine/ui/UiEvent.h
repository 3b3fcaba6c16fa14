#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/PersistentCall.h"

namespace engine::ui {

// A UI event (a button's click, a toggle's change): the calls bound in scene data, then the listeners
// added by code, in the order they were added. Listeners are engine::Delegates, so removing "the
// same" callback works, and one bound to a destroyed component is skipped. Listeners added or removed
// while the event runs take effect from its next invocation.
template <class... A>
class UiEvent {
public:
    using Listener = Delegate<void(A...)>;

    void addListener(const Listener& listener) { listeners_.push_back(listener); }
    template <class T>
    void addListener(T* object, void (T::*method)(A...)) {
        listeners_.push_back(Listener::bind(object, method));
    }
    // Any callable; returns the delegate so it can be removed again.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Listener> && std::is_invocable_v<F&, A...>) Listener
        addListener(F&& fn) {
        Listener l = Listener::lambda(std::forward<F>(fn));
        listeners_.push_back(l);
        return l;
    }
    // Removes the most recent registration equal to `listener`; false if there is none.
    bool removeListener(const Listener& listener) {
        for (size_t i = listeners_.size(); i-- > 0;)
            if (listeners_[i] == listener) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    template <class T>
    bool removeListener(T* object, void (T::*method)(A...)) {
        return removeListener(Listener::bind(object, method));
    }
    // Removes the code listeners; the scene-bound calls stay.
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    std::vector<PersistentCall>& persistentCalls() { return persistent_; }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

    void invoke(A... args) const {
        if (!persistent_.empty()) {
            // The event's own values as scene data, for calls bound without fixed arguments.
            std::vector<std::function<void(json&)>> values;
            (values.push_back([&args](json& out) { FieldIo<std::decay_t<A>>::write(args, out); }), ...);
            invokePersistentCalls(persistent_, values);
        }
        auto copy = listeners_;
        for (const auto& l : copy) l(args...);
    }

private:
    std::vector<PersistentCall> persistent_;
    std::vector<Listener> listeners_;
};

}  // namespace engine::ui
