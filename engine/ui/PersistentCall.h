#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine::ui {

// Fixed arguments of a bound call, stored as they stand in scene data (a JSON list).
struct CallArguments {
    json values = json::array();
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

}  // namespace engine::ui

namespace engine {

template <>
struct FieldCodec<ui::CallArguments> {
    static bool read(const json& in, ui::CallArguments& out, LoadContext*, std::string&) {
        if (in.is_null())
            out.values = json::array();
        else if (in.is_array())
            out.values = in;
        else
            out.values = json::array({in});
        return true;
    }
    static json write(const ui::CallArguments& v) { return v.values; }
    static const char* kind() { return "arguments"; }
};

}  // namespace engine
