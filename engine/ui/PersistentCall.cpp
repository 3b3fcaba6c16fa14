#include "engine/ui/PersistentCall.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
namespace {

bool isObjectType(const std::string& type) {
    return type.empty() || type == "GameObject" || type == "SceneObject";
}

// The component and method a call resolves to; `component` stays null for the object's own SetActive.
struct Resolved {
    Component* component = nullptr;
    FieldMethod method;
    bool setActive = false;
};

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
        typeSeen = true;
        Fields f = Fields::lister(c.get());
        c->describe(f);
        if (const FieldMethod* m = f.findMethod(call.method)) {
            out.component = c.get();
            out.method = *m;
            return true;
        }
    }
    if ((call.method == "SetActive" || call.method == "setActive") && isObjectType(call.type)) {
        out.setActive = true;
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
    const json& values = args.values.empty() ? eventArgs : args.values;
    if (r.setActive) {
        bool on = false;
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
    int supplied = args.values.empty() ? eventArgCount : static_cast<int>(args.values.size());
    if (supplied < r.method.arity) {
        error = describeCall() + " expects " + std::to_string(r.method.arity) + " argument(s), gets " +
                std::to_string(supplied);
        return false;
    }
    return true;
}

}  // namespace engine::ui
