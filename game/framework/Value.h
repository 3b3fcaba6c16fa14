#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Delegate.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Ref.h"
#include "game/framework/ListenerList.h"

namespace Generic {

namespace detail {
// Types with a null state: a null current value is never "equal" for Value::Is.
template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class U>
struct IsNullable<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsNullable<engine::Ref<U>> : std::true_type {};
}  // namespace detail

// An observable value. It remembers the value before the last set and the argument of the first
// Set (the origin), can pass every new value through a filter, and tells its change listeners when
// the value really changed. The three values are scene data (see FieldCodec below); listeners and
// filter are not. Main thread only.
template <class T>
class Value {
public:
    using Callback = engine::Delegate<void(T)>;
    // (previousValue, newValue) -> the value to keep.
    using Filter = std::function<T(T previousValue, T newValue)>;

    Value() : m_CurrentValue(), m_PreviousValue(), m_OriginValue() {}
    // The origin stays the default until the first Set.
    explicit Value(T initialValue) : m_CurrentValue(initialValue), m_PreviousValue(initialValue), m_OriginValue() {}

    void AddChangeListener(const Callback& callback) { m_Set.add(callback); }
    template <class C>
    void AddChangeListener(C* object, void (C::*method)(T)) {
        AddChangeListener(Callback::bind(object, method));
    }
    void RemoveChangeListener(const Callback& callback) { m_Set.remove(callback); }
    template <class C>
    void RemoveChangeListener(C* object, void (C::*method)(T)) {
        RemoveChangeListener(Callback::bind(object, method));
    }

    // Replaces the filter; an empty one removes it.
    void SetFilter(Filter filter) { m_Filter = std::move(filter); }

    // Stores `value` (filtered) and calls the change listeners if the value differs from the one before.
    // The first Set also records `value` itself, before the filter, as the origin.
    void Set(T value) {
        if (m_SetFirstTime) {
            m_OriginValue = value;
            m_SetFirstTime = false;
        }
        store(std::move(value));
        if (!m_Set.empty() && !(m_CurrentValue == m_PreviousValue)) notify();
    }
    // Like Set but calls the listeners even when nothing changed; leaves the origin alone.
    void SetAndForceUpdate(T value) {
        store(std::move(value));
        notify();
    }
    // Like Set without any listener call; leaves the origin alone.
    void SetAndDontUpdate(T value) { store(std::move(value)); }

    // True when the current value equals `value`; a null current value never does.
    bool Is(const T& value) const {
        if constexpr (detail::IsNullable<T>::value) {
            if (!static_cast<bool>(m_CurrentValue)) return false;
        }
        return m_CurrentValue == value;
    }

    const T& Val() const { return m_CurrentValue; }
    const T& Get() const { return m_CurrentValue; }
    const T& PrevVal() const { return m_PreviousValue; }
    const T& GetPreviousValue() const { return m_PreviousValue; }
    const T& OriginVal() const { return m_OriginValue; }

private:
    template <class, class>
    friend struct engine::FieldCodec;

    void store(T value) {
        m_PreviousValue = m_CurrentValue;
        m_CurrentValue = std::move(value);
        if (m_Filter) m_CurrentValue = m_Filter(m_PreviousValue, m_CurrentValue);
    }
    void notify() {
        auto listeners = m_Set.snapshot();
        if (!listeners) return;
        // One value for the whole call, even if a listener sets this value again.
        const T current = m_CurrentValue;
        for (const Callback& callback : *listeners) callback(current);
    }

    ListenerList<void(T)> m_Set;
    Filter m_Filter;
    T m_CurrentValue;
    T m_PreviousValue;
    T m_OriginValue;
    bool m_SetFirstTime = true;
};

}  // namespace Generic

namespace engine {

// A Value field is stored as {"m_CurrentValue": v, "m_PreviousValue": v, "m_OriginValue": v}; keys
// that are missing keep their values. Values are read in place, so reference values resolve later.
template <class T>
struct FieldCodec<Generic::Value<T>> {
    static bool read(const json& in, Generic::Value<T>& out, LoadContext* ctx, std::string& error) {
        if (!in.is_object()) {
            error = "expected an object with m_CurrentValue, m_PreviousValue and m_OriginValue";
            return false;
        }
        return readOne(in, "m_CurrentValue", out.m_CurrentValue, ctx, error) &&
               readOne(in, "m_PreviousValue", out.m_PreviousValue, ctx, error) &&
               readOne(in, "m_OriginValue", out.m_OriginValue, ctx, error);
    }
    static json write(const Generic::Value<T>& v) {
        json out = json::object();
        out["m_CurrentValue"] = FieldCodec<T>::write(v.m_CurrentValue);
        out["m_PreviousValue"] = FieldCodec<T>::write(v.m_PreviousValue);
        out["m_OriginValue"] = FieldCodec<T>::write(v.m_OriginValue);
        return out;
    }
    static const char* kind() { return "value"; }

private:
    static bool readOne(const json& in, const char* key, T& slot, LoadContext* ctx, std::string& error) {
        auto it = in.find(key);
        if (it == in.end()) return true;
        if (FieldCodec<T>::read(*it, slot, ctx, error)) return true;
        error = std::string(key) + ": " + error;
        return false;
    }
};

}  // namespace engine
