#pragma once
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "game/framework/Activity.h"
#include "game/framework/ListenerList.h"

namespace Generic {

namespace detail {

// A tryer made of several functions calls all of them; the answer of the last one counts.
template <class Signature, class... A>
bool askAll(const ListenerList<Signature>& tryer, A&... args) {
    auto list = tryer.snapshot();
    bool answer = false;
    for (const auto& function : *list) answer = function(args...);
    return answer;
}

// Listeners and the time of the last execution that had listeners.
template <class... Args>
class AttemptCore {
public:
    using Callback = engine::Delegate<void(Args...)>;
    template <class... A>
    using GenericTryerDelegate = engine::Delegate<bool(A...)>;

    void AddListener(const Callback& listener) { m_Listeners.add(listener); }
    // Removes the most recent registration of `listener`; nothing if it is not registered.
    void RemoveListener(const Callback& listener) { m_Listeners.remove(listener); }

    float LastExecutionTime() const { return m_LastExecutionTime; }

protected:
    void perform(Args&... args) {
        auto list = m_Listeners.snapshot();
        if (!list) return;
        for (const auto& listener : *list) listener(args...);
        m_LastExecutionTime = engine::Time::time();
    }

    ListenerList<bool(Args...)> m_Tryer;
    ListenerList<void(Args...)> m_Listeners;
    float m_LastExecutionTime = 0;
};

}  // namespace detail

// A single action that may be refused: the tryer answers whether it may happen, and on yes the
// listeners perform it. Attempt<> counts as approved when it has no tryer; Attempt<T> and
// Attempt<T, V> refuse without one. Lists are replaced as a whole on every change, so a list being
// called never changes under the call. Main thread only.
template <class... Args>
class Attempt : public detail::AttemptCore<Args...> {
    static_assert(sizeof...(Args) <= 2, "Attempt takes zero to two arguments");

public:
    using Tryer = engine::Delegate<bool(Args...)>;

    // Replaces the tryer; an empty delegate (or list) removes it.
    void SetTryer(const Tryer& tryer) { this->m_Tryer.assign(tryer); }
    void SetTryer(const std::vector<Tryer>& functions) { this->m_Tryer.assign(functions); }

    bool Try(Args... args) {
        if (this->m_Tryer.empty()) {
            if constexpr (sizeof...(Args) != 0) return false;
        } else if (!detail::askAll(this->m_Tryer, args...)) {
            return false;
        }
        this->perform(args...);
        return true;
    }
};

}  // namespace Generic
