/*
 * Reads, writes and calls things in a running scene by a text name. Parsing only splits the text
 * at its last dot; the object and component are looked up anew at each use, so a parsed value
 * holds no pointer into the scene. Values of an object itself come from a fixed table of getters
 * and setters, while component members go through the component's own describe call with a Fields
 * made for writing, reading or listing. Failures come back as text in error, and exceptions from
 * component work are turned into such text too.
 */
#include "engine/platform/ScenarioValue.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Runtime.h"

namespace engine {
using nlohmann::json;

namespace {

// One value that an object itself offers. The functions get the object as an argument, so one
// table serves all objects.
struct ObjectMember {
    const char* name;
    std::function<json(SceneObject&)> get;
    std::function<bool(SceneObject&, const json&, std::string&)> set;  // empty: read only
};

// Decodes without a load context, for the plain types of the object table: bool, int, string and
// vec3.
template <class T>
bool decode(const json& in, T& out, std::string& error) {
    return FieldCodec<T>::read(in, out, nullptr, error);
}

// Wraps a typed assignment in the JSON form that the table needs. The value is decoded into a
// local first, so a bad one leaves the object untouched. T has to be named by the caller, as it
// cannot be deduced from a lambda.
template <class T>
std::function<bool(SceneObject&, const json&, std::string&)> setter(std::function<void(SceneObject&, const T&)> apply) {
    return [apply](SceneObject& o, const json& in, std::string& error) {
        T v{};
        if (!decode(in, v, error)) return false;
        apply(o, v);
        return true;
    };
}

// Built on first use and not changed afterwards, so pointers to its rows stay valid. The row order
// is also the order of the names in error messages.
const std::vector<ObjectMember>& objectMemberTable() {
    using V3 = FieldCodec<vec3>;
    static const std::vector<ObjectMember> table = {
        {"active", [](SceneObject& o) { return json(o.activeSelf()); },
         setter<bool>([](SceneObject& o, const bool& v) { o.setActive(v); })},
        {"activeInHierarchy", [](SceneObject& o) { return json(o.activeInHierarchy()); }, {}},
        {"name", [](SceneObject& o) { return json(o.name()); },
         setter<std::string>([](SceneObject& o, const std::string& v) { o.setName(v); })},
        {"tag", [](SceneObject& o) { return json(o.tag()); },
         setter<std::string>([](SceneObject& o, const std::string& v) { o.setTag(v); })},
        {"layer", [](SceneObject& o) { return json(o.layer()); },
         setter<int>([](SceneObject& o, const int& v) { o.setLayer(v); })},
        {"position", [](SceneObject& o) { return V3::write(o.transform().position()); },
         setter<vec3>([](SceneObject& o, const vec3& v) { o.transform().setPosition(v); })},
        {"localPosition", [](SceneObject& o) { return V3::write(o.transform().localPosition()); },
         setter<vec3>([](SceneObject& o, const vec3& v) { o.transform().setLocalPosition(v); })},
        {"rotation", [](SceneObject& o) { return V3::write(o.transform().eulerAngles()); },
         setter<vec3>([](SceneObject& o, const vec3& v) { o.transform().setEulerAngles(v); })},
        {"localRotation", [](SceneObject& o) { return V3::write(o.transform().localEulerAngles()); },
         setter<vec3>([](SceneObject& o, const vec3& v) { o.transform().setLocalEulerAngles(v); })},
        {"localScale", [](SceneObject& o) { return V3::write(o.transform().localScale()); },
         setter<vec3>([](SceneObject& o, const vec3& v) { o.transform().setLocalScale(v); })},
    };
    return table;
}

// Gives null for an unknown name; matching is exact, including case.
const ObjectMember* findObjectMember(const std::string& name) {
    for (auto& m : objectMemberTable())
        if (name == m.name) return &m;
    return nullptr;
}

// Makes the lists in error messages: A and B give "A, B", an empty list gives "none".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// The entries are gathered by describe, so this is useful only after that call.
std::string fieldNames(const Fields& f) {
    std::vector<std::string> names;
    for (auto& e : f.entries()) names.push_back(e.name);
    return joined(names);
}

std::string methodNames(const Fields& f) {
    std::vector<std::string> names;
    for (auto& m : f.methods()) names.push_back(m.name);
    return joined(names);
}

// Splits "A/B/C" into names; empty names (a doubled or trailing '/') make the path invalid.
bool splitPath(const std::string& path, std::vector<std::string>& out) {
    // For "A/B" the first round takes "A" and moves start to 2, the second finds no slash, takes
    // "B" and ends. For "A//B" the second part is empty and the split fails with "A" already in
    // out, so out counts only on success.
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return false;
        out.push_back(part);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Searches depth first for names[index] and onwards, and returns the object reached when all names
// are used up. It backs out of dead ends: for Car/Wheel/Bolt, a first Wheel without a Bolt is left
// and the next Wheel is tried.
SceneObject* matchBelow(SceneObject& at, const std::vector<std::string>& names, size_t index) {
    if (index == names.size()) return &at;
    for (Transform* c : at.transform().children()) {
        SceneObject& child = c->sceneObject();
        // A destroyed child may still be in the list and must not be found by name.
        if (child.isDestroyed() || child.name() != names[index]) continue;
        if (SceneObject* found = matchBelow(child, names, index + 1)) return found;
    }
    return nullptr;
}

// Passes on the body's answer, or turns a std::exception into error text and false, so one bad
// step does not end the run.
template <class F>
bool guarded(std::string& error, F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        error = std::string("failed: ") + e.what();
        return false;
    }
}

}  // namespace

std::optional<ScenarioValue> ScenarioValue::parse(const std::string& spec, std::string& error) {
    // The last dot splits, so object names may contain dots: "Box.1/Door.open" gives the head
    // "Box.1/Door" and the member "open". A member name cannot contain one.
    size_t dot = spec.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size()) {
        error = "'" + spec + "' is not OBJECT.member or OBJECT/Component.member";
        return std::nullopt;
    }
    ScenarioValue v;
    v.text_ = spec;
    v.head_ = spec.substr(0, dot);
    v.member_ = spec.substr(dot + 1);
    // The head has at least one character here, since a dot at position 0 was refused, so back()
    // is valid.
    if (v.head_ == "/" || v.head_.back() == '/') {
        error = "'" + spec + "' has no object name before the '.'";
        return std::nullopt;
    }
    return v;
}

// A bare "Player" matches at any depth, "/Player" only a root, and "Level/Player" only a child of
// a root named Level. Gives null when nothing fits or the path has an empty part.
SceneObject* ScenarioValue::findObject(const Runtime& runtime, const std::string& nameOrPath) {
    std::string path = nameOrPath;
    bool fromRoot = !path.empty() && path[0] == '/';
    if (fromRoot) path.erase(0, 1);
    std::vector<std::string> names;
    if (path.empty() || !splitPath(path, names)) return nullptr;

    if (names.size() == 1 && !fromRoot) {
        SceneObject* found = nullptr;
        // The callback cannot stop the walk, so the check on found keeps the first match.
        runtime.forEachObject([&](SceneObject& o) { if (!found && o.name() == names[0]) found = &o; }, true);
        return found;
    }
    // Roots may share a name, so a root whose children do not fit is passed over for the next.
    for (SceneObject* root : runtime.roots()) {
        if (root->isDestroyed() || root->name() != names[0]) continue;
        if (SceneObject* found = matchBelow(*root, names, 1)) return found;
    }
    return nullptr;
}

const std::vector<std::string>& ScenarioValue::objectMembers() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& m : objectMemberTable()) out.push_back(m.name);
        return out;
    }();
    return names;
}

// The last part of "A/B" can be a component type or a child object. The component is tried first
// and so wins over a child of the same name.
bool ScenarioValue::resolve(const Runtime& runtime, Target& out, std::string& error) const {
    size_t slash = head_.rfind('/');
    std::string objectPath, type;
    SceneObject* owner = nullptr;
    // A slash at position 0 only marks a root path, so "/Player" is not split into object and
    // component.
    if (slash != std::string::npos && slash > 0) {
        objectPath = head_.substr(0, slash);
        type = head_.substr(slash + 1);
        owner = findObject(runtime, objectPath);
        if (owner)
            for (auto& c : owner->components())
                if (!c->isDestroyed() && c->typeName() == type) {
                    out = Target{owner, c.get()};
                    return true;
                }
    }
    // Takes the whole head as an object path; a null component tells callers that the member
    // belongs to the object itself.
    if (SceneObject* object = findObject(runtime, head_)) {
        out = Target{object, nullptr};
        return true;
    }
    // Neither reading fits; name the missing part of the one that was meant.
    if (!type.empty() && ComponentRegistry::global().find(type))
        error = owner ? "no component " + type + " on '" + objectPath + "'" : "no object '" + objectPath + "'";
    else
        error = "no object '" + head_ + "'";
    return false;
}

// For a component, describe writes its fields to JSON and the wanted one is picked out. On failure
// the result is null and error says why.
json ScenarioValue::read(Runtime& runtime, std::string& error) const {
    Target t;
    if (!resolve(runtime, t, error)) return nullptr;
    if (!t.component) {
        const ObjectMember* m = findObjectMember(member_);
        if (!m) {
            error = "no value '" + member_ + "' on an object (" + joined(objectMembers()) + ")";
            return nullptr;
        }
        return tidyFloats(m->get(*t.object));
    }
    json out;
    bool ok = guarded(error, [&] {
        Fields f = Fields::writer(t.component);
        t.component->describe(f);
        // Declared fields come first, so a component's own field named "enabled" hides the
        // built-in switch.
        if (f.findEntry(member_)) {
            // A field that is listed but was not written out reads as null, without an error.
            out = f.output().contains(member_) ? f.output()[member_] : json(nullptr);
            return true;
        }
        // Looked up only to give a more helpful message than an unknown field would.
        if (f.findMethod(member_)) {
            error = member_ + " is a method of " + t.component->typeName() + "; a timeline can call it";
            return false;
        }
        if (member_ == "enabled") {
            out = t.component->enabled();
            return true;
        }
        error = "no field '" + member_ + "' on " + t.component->typeName() + " (fields: " + fieldNames(f) + ")";
        return false;
    });
    return ok ? tidyFloats(std::move(out)) : json(nullptr);
}

bool ScenarioValue::write(Runtime& runtime, const json& value, std::string& error) const {
    Target t;
    if (!resolve(runtime, t, error)) return false;
    if (!t.component) {
        const ObjectMember* m = findObjectMember(member_);
        if (!m) {
            error = "no value '" + member_ + "' on an object (" + joined(objectMembers()) + ")";
            return false;
        }
        // An empty std::function tests as false; activeInHierarchy is such a row.
        if (!m->set) {
            error = member_ + " is read only";
            return false;
        }
        return guarded(error, [&] { return m->set(*t.object, value, error); });
    }
    return guarded(error, [&] {
        LoadContext ctx(runtime, "scenario");
        // Wraps the value in an object with this single key, so the component takes it in through
        // describe, the way it reads fields from JSON.
        json in = json::object();
        in[member_] = value;
        Fields f = Fields::reader(in, t.component, &ctx);
        t.component->describe(f);
        const Fields::Entry* entry = f.findEntry(member_);
        // Decoding faults are looked at before the entry, so they win over the read-only and
        // unknown-field messages. Only the first one is passed on.
        if (!f.errors().empty()) {
            error = f.errors().front();
            return false;
        }
        if (entry && entry->readOnly) {
            error = member_ + " of " + t.component->typeName() + " is read only";
            return false;
        }
        if (!entry) {
            // Asked only when no declared field has this name, the same precedence as in read.
            if (member_ == "enabled") {
                bool on = false;
                if (!decode(value, on, error)) return false;
                t.component->setEnabled(on);
                return true;
            }
            error = "no field '" + member_ + "' on " + t.component->typeName() + " (fields: " + fieldNames(f) + ")";
            return false;
        }
        // Has to follow describe, which is given the context through the reader; errors from
        // resolving show up only after this call.
        ctx.resolve();
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return false;
        }
        return true;
    });
}

bool ScenarioValue::call(Runtime& runtime, const json& args, std::string& error) const {
    Target t;
    if (!resolve(runtime, t, error)) return false;
    if (!t.component) {
        error = "a call names OBJECT/Component.Method";
        return false;
    }
    // Null counts as no arguments; other values that are not arrays are refused.
    json list = args.is_null() ? json::array() : args;
    if (!list.is_array()) {
        error = "args must be an array";
        return false;
    }
    return guarded(error, [&] {
        // The lister is passed through describe to gather the component's methods, from which the
        // name is picked.
        Fields f = Fields::lister(t.component);
        t.component->describe(f);
        const FieldMethod* m = f.findMethod(member_);
        if (!m) {
            error = "no method '" + member_ + "' on " + t.component->typeName() + " (methods: " + methodNames(f) + ")";
            return false;
        }
        // Checked before invoking, so the method is not entered with a wrong number of arguments.
        if (static_cast<int>(list.size()) != m->arity) {
            error = member_ + " takes " + std::to_string(m->arity) + " argument(s), got " + std::to_string(list.size());
            return false;
        }
        LoadContext ctx(runtime, "scenario");
        if (!m->invoke(*t.component, list, &ctx, error)) return false;
        // The method has already run at this point, so a false result from here on does not mean
        // that nothing happened.
        ctx.resolve();
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return false;
        }
        return true;
    });
}

// Makes floats print short. The float 0.1 widened to double is 0.10000000149011612; written as a
// float it is "0.1", and reading that back gives the double 0.1. Arrays and objects are walked
// down to their leaves, and other values are returned as they are.
json tidyFloats(json value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        // A double that is not exactly a float, such as 0.1 itself, keeps its full precision;
        // infinities and NaN are left alone too.
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            char text[32];
            auto [end, ec] = std::to_chars(text, text + sizeof(text), f);
            double shortest = 0;
            // If either conversion fails, the value is returned unchanged.
            if (ec == std::errc() && std::from_chars(text, end, shortest).ec == std::errc()) return shortest;
        }
        return value;
    }
    if (value.is_array() || value.is_object())
        for (auto& child : value) child = tidyFloats(std::move(child));
    return value;
}

}  // namespace engine
