#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Runtime;
class SceneObject;
class Component;

// One value of a running scene named by the names of its scene data (scenario dumps, traces and
// timeline steps):
//   OBJECT/Component.member   a field, readable property or method that Component::describe lists
//                             (plus `enabled` when describe does not list it)
//   OBJECT.member             active, activeInHierarchy (read only), name, tag, layer, position,
//                             localPosition, rotation, localRotation (Euler degrees), localScale
// The member follows the LAST '.'; OBJECT is an object's name or a '/'-separated path of names from a
// root ("/Root/Child" or "Root/Child"), names may hold spaces and dots but no '/'. When the text
// between the last '/' and the last '.' is the type name of a component on the object named before
// it, the value is that component's; otherwise the whole text before the '.' names the object. The
// object is the first match in hierarchy order (roots in order, depth first, children in order),
// inactive objects included; a path is tried below every root of its first name.
// Values are JSON as the scene data stores them: numbers, strings, booleans, arrays for vectors and
// rotations, an object's name for a reference, null for none. Floats come out at float precision
// (0.3, not 0.30000001192092896). Nothing here throws on a bad name or value: failures answer false
// (or null) and say why in `error`.
class ScenarioValue {
public:
    // Syntax only: a '.' with text on both sides. Names are resolved when used.
    static std::optional<ScenarioValue> parse(const std::string& spec, std::string& error);

    nlohmann::json read(Runtime& runtime, std::string& error) const;
    bool write(Runtime& runtime, const nlohmann::json& value, std::string& error) const;
    // Calls a method that describe lists; `args` is an array (or null for none) of the method's arity.
    bool call(Runtime& runtime, const nlohmann::json& args, std::string& error) const;

    // First object in hierarchy order whose name or path from a root matches, inactive included.
    static SceneObject* findObject(const Runtime& runtime, const std::string& nameOrPath);
    // The object members usable as OBJECT.member, for help texts.
    static const std::vector<std::string>& objectMembers();

    const std::string& text() const { return text_; }
    const std::string& head() const { return head_; }
    const std::string& member() const { return member_; }

private:
    struct Target {
        SceneObject* object = nullptr;
        Component* component = nullptr;  // null: an object member
    };
    bool resolve(const Runtime& runtime, Target& out, std::string& error) const;

    std::string text_;
    std::string head_;    // everything before the last '.'
    std::string member_;  // everything after it
};

// Rounds every float in `value` that is exactly a float to the shortest text that reads back as it.
nlohmann::json tidyFloats(nlohmann::json value);

}  // namespace engine
