/*
 * Finds and runs the methods that scene data binds to UI events. Checking and calling share one
 * resolver, so both look a method up by the same rules, but only calling reads the argument
 * values. An event's values are turned into one JSON list, which is handed to each call that has
 * no arguments of its own. Failures travel back as text and, for events, end as log warnings.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
namespace {

// Type names that mean the object itself. An empty type counts too, which lets an untyped call
// reach SetActive.
bool isObjectType(const std::string& type) {
    return type.empty() || type == "GameObject" || type == "SceneObject";
}

// The component and method a call resolves to; `component` stays null for the object's own SetActive.
struct Resolved {
    Component* component = nullptr;
    FieldMethod method;
    bool setActive = false;
};

// Fills `out` on success and `error` on failure. The first live component that fits the type and
// describes the method wins.
bool resolve(const PersistentCall& call, Resolved& out, std::string& error) {
    SceneObject* o = call.target.get();
    if (!o) {
        error = "the target of " + call.describeCall() + " is missing or destroyed";
        return false;
    }
    if (call.method.empty()) {
        error = "a bound call on '" + o->name() + "' names no method";
        return false;
    }
    bool typeSeen = false;
    for (const auto& c : o->components()) {
        if (c->isDestroyed()) continue;
        if (!call.type.empty() && c->typeName() != call.type) continue;
        // Tells a missing component from a missing method in the error text below.
        typeSeen = true;
        Fields f = Fields::lister(c.get());
        c->describe(f);
        if (const FieldMethod* m = f.findMethod(call.method)) {
            out.component = c.get();
            // Copied, because the pointer comes from a lister that lives for this loop turn only.
            out.method = *m;
            return true;
        }
    }
    // Reached only when no component answered, so a component's own method of that name goes
    // first.
    if ((call.method == "SetActive" || call.method == "setActive") && isObjectType(call.type)) {
        out.setActive = true;
        // Makes validate() ask for the one boolean.
        out.method.arity = 1;
        return true;
    }
    if (!call.type.empty() && !typeSeen && !isObjectType(call.type))
        error = "no component " + call.type + " on '" + o->name() + "' for " + call.describeCall();
    else
        error = "no method '" + call.method + "' on '" + o->name() + "'" +
                (call.type.empty() ? std::string() : " (" + call.type + ")");
    return false;
}

}  // namespace

bool CallArguments::empty() const { return !values || values->empty(); }
size_t CallArguments::size() const { return values ? values->size() : 0; }

void PersistentCall::describe(Fields& f) {
    f.field("target", target).field("type", type).field("method", method).field("args", args);
}

std::string PersistentCall::describeCall() const {
    SceneObject* o = target.get();
    return (o ? o->name() : std::string("<missing>")) + "." + method;
}

bool PersistentCall::invoke(const json& eventArgs, std::string& error) const {
    Resolved r;
    if (!resolve(*this, r, error)) return false;
    // Fixed arguments replace the event's values as a whole; the two are not merged.
    const json& values = args.empty() ? eventArgs : *args.values;
    if (r.setActive) {
        bool on = false;
        // The checks run left to right, so values[0] is not touched on an empty list. Values after
        // the first are ignored.
        if (!values.is_array() || values.empty() || !FieldCodec<bool>::read(values[0], on, nullptr, error)) {
            error = describeCall() + ": expects a boolean";
            return false;
        }
        target->setActive(on);
        return true;
    }
    if (!r.method.invoke(*r.component, values, nullptr, error)) {
        error = describeCall() + ": " + error;
        return false;
    }
    return true;
}

bool PersistentCall::validate(int eventArgCount, std::string& error) const {
    Resolved r;
    if (!resolve(*this, r, error)) return false;
    int supplied = args.empty() ? eventArgCount : static_cast<int>(args.size());
    // Only too few arguments fail here; 3 supplied for a method that takes 1 pass.
    if (supplied < r.method.arity) {
        error = describeCall() + " expects " + std::to_string(r.method.arity) + " argument(s), gets " +
                std::to_string(supplied);
        return false;
    }
    return true;
}

// A called method may change the event's own list, which must not disturb the loop; hence the
// copy.
void invokePersistentCalls(std::vector<PersistentCall> calls, const std::vector<std::function<void(json&)>>& values) {
    json list = json::array();
    for (const auto& write : values) {
        json v;
        write(v);
        list.push_back(std::move(v));
    }
    for (const auto& call : calls) {
        std::string error;
        // A failed call does not stop the ones after it.
        if (!call.invoke(list, error)) Log::warning("UI event: " + error);
    }
}

}  // namespace engine::ui

namespace engine {

// Accepts whatever it is given; a wrong count shows only in validate() or at the call. Copies of a
// call share the one constant list.
bool FieldCodec<ui::CallArguments>::read(const json& in, ui::CallArguments& out, LoadContext*, std::string&) {
    if (in.is_null())
        out.values.reset();
    else if (in.is_array())
        out.values = std::make_shared<const json>(in);
    else
        out.values = std::make_shared<const json>(json::array({in}));
    return true;
}

json FieldCodec<ui::CallArguments>::write(const ui::CallArguments& v) { return v.values ? *v.values : json::array(); }

}  // namespace engine
