#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Fixed arguments of a bound call, stored as they stand in scene data (a JSON list; its codec is
// below, its values are read with FieldCodecs.h).
struct CallArguments {
    std::shared_ptr<const json> values;  // a list; null stands for the empty list
    bool empty() const;
    size_t size() const;
};

// One call that scene data binds to a UI event: a method, named in some component's describe(), on a
// target object. Scene form:
//   {"target": {"ref": 5}, "type": "GameManager", "method": "StartGame", "args": []}
// "type" (optional) picks the component by type name; without it the first component of the target
// that names the method is called. A target without such a method also answers "SetActive" (or
// "setActive", bool), which switches the object on or off. With "args" empty, the event's own values
// are passed (a toggle's new state); otherwise the fixed args are.
struct PersistentCall {
    Ref<SceneObject> target;
    std::string type;
    std::string method;
    CallArguments args;

    void describe(Fields& f);

    // Calls the bound method. False, with the reason, when the target is gone, nothing on it has the
    // method or the arguments do not fit; nothing is called then.
    bool invoke(const json& eventArgs, std::string& error) const;
    // Checks that the call would find its method and enough arguments, without calling it.
    bool validate(int eventArgCount, std::string& error) const;
    // Text that names the call in log lines: "Object.Method".
    std::string describeCall() const;
};

// Calls each of `calls` (a copy is walked) with the event's values, each written by one of `values`;
// failures are logged as warnings. UiEvent::invoke uses it.
void invokePersistentCalls(std::vector<PersistentCall> calls, const std::vector<std::function<void(json&)>>& values);

}  // namespace engine::ui

namespace engine {

// Null is no arguments, a list is the arguments, any other value is the one argument.
template <>
struct FieldCodec<ui::CallArguments> {
    static bool read(const json& in, ui::CallArguments& out, LoadContext*, std::string&);
    static json write(const ui::CallArguments& v);
    static const char* kind() { return "arguments"; }
};

}  // namespace engine
