#pragma once
#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "game/framework/ListenerList.h"

namespace Generic {

namespace detail {

// What every form of Message shares: the listener list and the raw registration count.
template <class... Args>
class MessageCore {
public:
    using Callback = engine::Delegate<void(Args...)>;

    // The same callback may be added twice; it is then called twice per Send.
    void AddListener(const Callback& callback) {
        m_Callbacks.add(callback);
        ++m_NumListener;
    }
    template <class C>
    void AddListener(C* object, void (C::*method)(Args...)) {
        AddListener(Callback::bind(object, method));
    }
    void AddListener(void (*function)(Args...)) { AddListener(Callback::function(function)); }

    // Removes the most recent registration of `callback`. The count goes down whether or not it was
    // registered, so it may fall below zero.
    void RemoveListener(const Callback& callback) {
        m_Callbacks.remove(callback);
        --m_NumListener;
    }
    template <class C>
    void RemoveListener(C* object, void (C::*method)(Args...)) {
        RemoveListener(Callback::bind(object, method));
    }
    void RemoveListener(void (*function)(Args...)) { RemoveListener(Callback::function(function)); }

    // Empties the list; the count keeps its value.
    void ClearListener() { m_Callbacks.clear(); }

    // Calls the listeners registered when the call began, in subscription order. A listener that
    // throws ends the call; the later listeners of this Send are not called.
    void Send(Args... args) {
        auto listeners = m_Callbacks.snapshot();
        if (!listeners) return;
        for (const Callback& callback : *listeners) callback(args...);
    }

protected:
    ListenerList<void(Args...)> m_Callbacks;
    int m_NumListener = 0;
};

}  // namespace detail

// An event with listeners: Message<> (no argument), Message<T>, Message<T, V>, Message<T, V, K>.
// Message<> keeps a listener count (NumListener) and the game time of its last Send that reached a
// listener (LastCallTime); Message<T> keeps the count as ListenerCount; the others keep neither.
// Listeners are never removed automatically, not even when their object is destroyed (a delegate
// bound to a destroyed engine object is a no-op). Main thread only.
template <class... Args>
class Message : public detail::MessageCore<Args...> {
    static_assert(sizeof...(Args) >= 2 && sizeof...(Args) <= 3, "Message takes zero to three arguments");
};

template <class T>
class Message<T> : public detail::MessageCore<T> {
public:
    int ListenerCount() const { return this->m_NumListener; }
};

template <>
class Message<> : public detail::MessageCore<> {
public:
    float LastCallTime() const { return m_CallTime; }
    int NumListener() const { return m_NumListener; }

    // Without listeners nothing happens and LastCallTime keeps its value.
    void Send() {
        auto listeners = m_Callbacks.snapshot();
        if (!listeners) return;
        m_CallTime = engine::Time::time();
        for (const Callback& callback : *listeners) callback();
    }

private:
    float m_CallTime = 0;
};

}  // namespace Generic
