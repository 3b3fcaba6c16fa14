#pragma once
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/ListenerList.h"

namespace Generic {

// Asked before an activity starts or stops, or before a parameterless attempt happens.
using TryerDelegate = engine::Delegate<bool()>;

namespace detail {

inline constexpr const char* kActivityWithoutTryer =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity "
    "can start, it won't start).";

// Asks the tryers in list order; the first refusal ends the asking. Needs at least one tryer.
template <class Signature, class... A>
bool askTryers(const ListenerList<Signature>& tryers, A&... args) {
    auto list = tryers.snapshot();
    if (!list) return false;
    for (const auto& tryer : *list)
        if (!tryer(args...)) return false;
    return true;
}

inline void callAll(const ListenerList<void()>& callbacks) {
    auto list = callbacks.snapshot();
    if (!list) return;
    for (const auto& callback : *list) callback();
}

// State and listeners shared by both activity forms. The state changes before the listeners run, and
// a start or stop time is recorded only when listeners ran.
class ActivityCore {
public:
    using Callback = engine::Delegate<void()>;

    void AddStartListener(const Callback& listener) { m_StartCallbacks.add(listener); }
    void AddStopListener(const Callback& listener) { m_StopCallbacks.add(listener); }
    // Remove the most recent registration of `listener`; nothing if it is not registered.
    void RemoveStartListener(const Callback& listener) { m_StartCallbacks.remove(listener); }
    void RemoveStopListener(const Callback& listener) { m_StopCallbacks.remove(listener); }

    bool Active() const { return m_Active; }
    float LastStartTime() const { return m_LastStartTime; }
    float LastEndTime() const { return m_LastEndTime; }

protected:
    void begin() {
        m_Active = true;
        if (m_StartCallbacks.empty()) return;
        callAll(m_StartCallbacks);
        m_LastStartTime = engine::Time::time();
    }
    void end() {
        m_Active = false;
        if (m_StopCallbacks.empty()) return;
        callAll(m_StopCallbacks);
        m_LastEndTime = engine::Time::time();
    }

    float m_LastStartTime = 0;
    float m_LastEndTime = 0;
    ListenerList<void()> m_StartCallbacks;
    ListenerList<void()> m_StopCallbacks;
    bool m_Active = false;
};

}  // namespace detail

// Something that is running or not and whose start and stop other parties may veto: Activity<> and
// Activity<T> (which keeps the parameter of its last start). Tryer and listener lists are replaced as
// a whole on every change, so a list being called never changes under the call. Main thread only.
template <class... T>
class Activity;

template <>
class Activity<> : public detail::ActivityCore {
public:
    template <class P>
    using ActivityTryerDelegate = engine::Delegate<bool(P)>;

    // Replace the whole tryer list; an empty delegate (or list) clears it.
    void SetStartTryer(const TryerDelegate& tryer) { m_StartTryers.assign(tryer); }
    void SetStartTryer(const std::vector<TryerDelegate>& tryers) { m_StartTryers.assign(tryers); }
    void SetStopTryer(const TryerDelegate& tryer) { m_StopTryers.assign(tryer); }
    void SetStopTryer(const std::vector<TryerDelegate>& tryers) { m_StopTryers.assign(tryers); }

    // With bypassState an active activity asks again and replays its start.
    bool TryStart(bool bypassState = false) {
        if (m_Active && !bypassState) return false;
        if (m_StartTryers.empty()) {
            engine::Log::warning(detail::kActivityWithoutTryer);
            return false;
        }
        if (!detail::askTryers(m_StartTryers)) return false;
        begin();
        return true;
    }
    void ForceStart() {
        if (!m_Active) begin();
    }
    // Refuses without a warning when inactive or when no stop tryer is set.
    bool TryStop() {
        if (!m_Active || m_StopTryers.empty() || !detail::askTryers(m_StopTryers)) return false;
        end();
        return true;
    }
    void ForceStop() {
        if (m_Active) end();
    }

private:
    ListenerList<bool()> m_StartTryers;
    ListenerList<bool()> m_StopTryers;
};

template <class T>
class Activity<T> : public detail::ActivityCore {
public:
    using ActivityTryerDelegate = engine::Delegate<bool(T)>;

    void SetStartTryer(const ActivityTryerDelegate& tryer) { m_StartTryers.assign(tryer); }
    void SetStartTryer(const std::vector<ActivityTryerDelegate>& tryers) { m_StartTryers.assign(tryers); }
    void SetStopTryer(const ActivityTryerDelegate& tryer) { m_StopTryers.assign(tryer); }
    void SetStopTryer(const std::vector<ActivityTryerDelegate>& tryers) { m_StopTryers.assign(tryers); }

    // Start tryers are asked with the new parameter, which is kept only once they approve. An active
    // activity always refuses.
    bool TryStart(T parameter) {
        if (m_Active) return false;
        if (m_StartTryers.empty()) {
            engine::Log::warning(detail::kActivityWithoutTryer);
            return false;
        }
        if (!detail::askTryers(m_StartTryers, parameter)) return false;
        m_Parameter = std::move(parameter);
        begin();
        return true;
    }
    void ForceStart(T parameter) {
        if (m_Active) return;
        m_Parameter = std::move(parameter);
        begin();
    }
    // Stop tryers are asked with the kept parameter, which stays after the stop.
    bool TryStop() {
        if (!m_Active || m_StopTryers.empty()) return false;
        T current = m_Parameter;
        if (!detail::askTryers(m_StopTryers, current)) return false;
        end();
        return true;
    }
    void ForceStop() {
        if (m_Active) end();
    }

    const T& Parameter() const { return m_Parameter; }

private:
    ListenerList<bool(T)> m_StartTryers;
    ListenerList<bool(T)> m_StopTryers;
    T m_Parameter{};
};

}  // namespace Generic
