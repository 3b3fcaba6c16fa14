/*
 * Converts component fields to and from JSON. A reading Fields visitor takes keys from an input
 * object and notes which it consumed; a writing one fills an output object. The helpers below
 * convert single values and report failure by returning false with a text in error. References by
 * id are the exception: readRefTarget only queues them on the LoadContext, because their target
 * may not be built yet, and LoadContext::resolve must run once the context's id maps are filled.
 */
#include "engine/core/Fields.h"

#include "engine/core/FieldCodecs.h"

#include "engine/core/Assets.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Non-null only within a CloneWriteScope; writeRefTarget chooses its output form by it. The map is
// not copied, so it must outlive the scope, and scopes must not nest, since the destructor sets
// null and does not bring back an outer map.
const std::map<const SceneObject*, long long>* g_cloneIds = nullptr;
}

CloneWriteScope::CloneWriteScope(const std::map<const SceneObject*, long long>* ids) { g_cloneIds = ids; }
CloneWriteScope::~CloneWriteScope() { g_cloneIds = nullptr; }

// ---------------------------------------------------------------- the visitor

Fields::Fields(Mode mode, Component* target, LoadContext* ctx)
    : mode_(mode), target_(target), ctx_(ctx), output_(std::make_unique<json>(json::object())) {}
// The destructor and moves are defaulted here because output_ owns its json through a unique_ptr,
// which needs the complete type to delete it.
Fields::~Fields() = default;
Fields::Fields(Fields&&) noexcept = default;
Fields& Fields::operator=(Fields&&) noexcept = default;

// The result points into the input, so it is valid only as long as that JSON is. Only keys that
// are present count as consumed; readRecord compares that list with the input to find unknown
// ones.
const json* Fields::take(const char* name) {
    if (!input_ || !input_->is_object()) return nullptr;
    auto it = input_->find(name);
    if (it == input_->end()) return nullptr;
    consumed_.push_back(name);
    return &*it;
}

json& Fields::slot(const char* name) { return (*output_)[name]; }

// A property is listed in every mode, but its getter runs only when writing. Reading never
// consumes its key, so readRecord rejects input that contains it.
Fields& Fields::property(const char* name, std::function<json()> get) {
    entries_.push_back({name, "property", true});
    if (mode_ == Mode::Write) (*output_)[name] = get();
    return *this;
}

// Keeps the address of the input, not a copy: the JSON must outlive the reader.
Fields Fields::reader(const json& in, Component* target, LoadContext* ctx) {
    Fields f(Mode::Read, target, ctx);
    f.input_ = &in;
    return f;
}
Fields Fields::writer(Component* target) { return Fields(Mode::Write, target); }
Fields Fields::lister(Component* target) { return Fields(Mode::List, target); }

const FieldMethod* Fields::findMethod(const std::string& name) const {
    for (auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

const Fields::Entry* Fields::findEntry(const std::string& name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

// ---------------------------------------------------------------- JSON of the built-in field types

namespace fieldjson {

bool isNull(const json& in) { return in.is_null(); }

bool readNumber(const json& in, Number& out, std::string& error) {
    if (!in.is_number()) {
        error = "expected a number";
        return false;
    }
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and
    // those above the signed range would not survive the signed branch. Parsed from text, 5
    // becomes Unsigned, -5 Integer and 5.0 Float.
    if (in.is_number_unsigned()) {
        out.kind = Number::Kind::Unsigned;
        out.unsignedInteger = in.get<unsigned long long>();
    } else if (in.is_number_integer()) {
        out.kind = Number::Kind::Integer;
        out.integer = in.get<long long>();
    } else {
        out.kind = Number::Kind::Float;
        out.floating = in.get<double>();
    }
    return true;
}

bool readBool(const json& in, bool& out, std::string& error) {
    // Integers are accepted as well, with 0 as false and anything else as true; a float such as
    // 1.0 is refused.
    if (in.is_boolean()) out = in.get<bool>();
    else if (in.is_number_integer()) out = in.get<int>() != 0;
    else {
        error = "expected a boolean";
        return false;
    }
    return true;
}

bool readEnum(const json& in, int& out, std::string& error) {
    if (!in.is_number_integer()) {
        error = "expected an integer";
        return false;
    }
    out = in.get<int>();
    return true;
}

bool readString(const json& in, std::string& out, std::string& error) {
    if (!in.is_string()) {
        error = "expected a string";
        return false;
    }
    out = in.get<std::string>();
    return true;
}

// Null is a valid value, not an error: it sets isNull and leaves path untouched, so callers must
// look at isNull first.
bool readAssetPath(const json& in, bool& isNull, std::string& path, std::string& error) {
    isNull = in.is_null();
    if (isNull) return true;
    if (!in.is_string()) {
        error = "expected an asset path";
        return false;
    }
    path = in.get<std::string>();
    return true;
}

bool readList(const json& in, std::string& error, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const json&, std::string&)>& item) {
    if (!in.is_array()) {
        error = "expected a list";
        return false;
    }
    // Sized before the loop so that each item has a slot to be read into. If an item fails, the
    // earlier ones have already been read.
    resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        if (!item(i, in[i], error)) {
            // Nested lists build up a position: a failure at index 2 of the list at index 1 reads
            // "[1] [2] expected a number".
            error = "[" + std::to_string(i) + "] " + error;
            return false;
        }
    return true;
}

// A value that is not a list counts as one argument, null included. To pass a list as a single
// argument, wrap it: [1, 2] gives two arguments, [[1, 2]] gives one. The pointers refer into args,
// which must outlive them.
std::vector<const json*> methodArguments(const json& args) {
    std::vector<const json*> list;
    if (!args.is_array()) {
        list.push_back(&args);
        return list;
    }
    for (const json& a : args) list.push_back(&a);
    return list;
}

void writeNull(json& out) { out = nullptr; }
void writeBool(json& out, bool value) { out = value; }
void writeInteger(json& out, long long value) { out = value; }
void writeUnsigned(json& out, unsigned long long value) { out = value; }
void writeFloat(json& out, double value) { out = value; }
void writeString(json& out, const std::string& value) { out = value; }

void writeFloats(json& out, const float* values, int n) {
    out = json::array();
    for (int i = 0; i < n; ++i) out.push_back(values[i]);
}

void writeList(json& out, size_t n, const std::function<void(size_t, json&)>& item) {
    out = json::array();
    for (size_t i = 0; i < n; ++i) {
        json e;
        item(i, e);
        out.push_back(std::move(e));
    }
}

}  // namespace fieldjson

// The object form may be partial: keys left out keep the value already in out, so {"y": 2} turns
// 1, 5, 3 into 1, 2, 3. The list form must have exactly n numbers. There are four key names, so n
// may be at most 4.
bool readFloats(const json& in, float* out, int n, std::string& error) {
    if (in.is_object()) {
        static const char* names[] = {"x", "y", "z", "w"};
        for (int i = 0; i < n; ++i) {
            auto it = in.find(names[i]);
            if (it != in.end() && !it->is_number()) {
                error = "expected numbers";
                return false;
            }
            if (it != in.end()) out[i] = it->get<float>();
        }
        return true;
    }
    if (!in.is_array() || static_cast<int>(in.size()) != n) {
        error = "expected " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!in[static_cast<size_t>(i)].is_number()) {
            error = "expected " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = in[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool FieldIo<quat>::read(const json& in, quat& out, LoadContext*, std::string& error) {
    if (in.is_array() && in.size() == 4) {
        float v[4];
        if (!readFloats(in, v, 4, error)) return false;
        // Scene data stores x, y, z, w, but the quat constructor takes w first: [0, 0, 0, 1]
        // becomes quat(1, 0, 0, 0), the identity.
        out = glm::normalize(quat(v[3], v[0], v[1], v[2]));
        return true;
    }
    vec3 e;
    if (!readFloats(in, &e[0], 3, error)) {
        error = "expected 3 euler angles or a quaternion x,y,z,w";
        return false;
    }
    out = quatFromEuler(e);
    return true;
}

// Written as three Euler angles even if the value was read from four quaternion numbers.
void FieldIo<quat>::write(const quat& v, json& out) {
    vec3 e = eulerFromQuat(v);
    out = json::array({e.x, e.y, e.z});
}

void FieldIo<TemplateRef>::write(const TemplateRef& v, json& out) {
    if (v.path.empty()) out = nullptr;
    else out = v.path;
}

bool FieldIo<TemplateRef>::read(const json& in, TemplateRef& out, LoadContext* ctx, std::string& error) {
    if (in.is_null()) {
        out.path.clear();
        return true;
    }
    if (!in.is_string()) {
        error = "expected a template path";
        return false;
    }
    out.path = in.get<std::string>();
    // Only the existence of the file is checked, and only with a context. The path is stored
    // before the check, so a failed read still changes out.
    if (ctx) {
        std::string file = ctx->runtime.contentFile(out.path);
        if (file.empty()) {
            error = "no template '" + out.path + "'";
            return false;
        }
    }
    return true;
}

// Accepts three forms. A string is looked up by name at once, {"live": address} is used directly
// where the context allows it, and {"ref": id} waits for LoadContext::resolve. For the last, true
// means only that the reference was well formed and queued; a missing target is reported later
// through ctx->error.
bool readRefTarget(const json& in, LoadContext* ctx, std::string& error,
                   std::function<void(const RefTarget&)> assign) {
    if (in.is_string()) {
        // Outside files (scripted sets), an object is named by name or path.
        Runtime* rt = ctx ? &ctx->runtime : Runtime::currentOrNull();
        SceneObject* o = rt ? rt->findAny(in.get<std::string>()) : nullptr;
        if (!o) {
            error = "no object '" + in.get<std::string>() + "'";
            return false;
        }
        assign(RefTarget{o, nullptr});
        return true;
    }
    // The number is an object's address from writeRefTarget, meaningful only in the same process
    // while that object exists, hence the permission flag.
    if (in.is_object() && in.contains("live") && ctx && ctx->allowLivePointers) {
        auto* o = reinterpret_cast<SceneObject*>(in["live"].get<std::uintptr_t>());
        assign(RefTarget{o, nullptr});
        return true;
    }
    if (!in.is_object() || !in.contains("ref") || !in["ref"].is_number_integer()) {
        error = "expected a reference {\"ref\": id}";
        return false;
    }
    if (!ctx) {
        error = "local ids only resolve inside a file";
        return false;
    }
    long long id = in["ref"].get<long long>();
    std::string subPath = in.value("path", std::string());
    std::string type = in.value("type", std::string());
    // The context's path will have moved on by the time the queue runs, so the current one is
    // saved, and each error below swaps it in to name the right place.
    std::string where = ctx->path;
    // The closure holds the context by pointer and a copy of assign, so the context and whatever
    // assign writes to must still exist at resolve time.
    ctx->deferred.push_back([ctx, id, subPath, type, where, assign] {
        RefTarget t;
        // Component ids are tried before object ids; a component also supplies its object, from
        // which the path and type steps go on.
        if (auto c = ctx->components.find(id); c != ctx->components.end()) {
            t.component = c->second;
            t.object = &c->second->sceneObject();
        } else if (auto o = ctx->objects.find(id); o != ctx->objects.end()) {
            t.object = o->second;
        } else {
            std::string saved = ctx->path;
            ctx->path = where;
            ctx->error("dangling reference to id " + std::to_string(id));
            ctx->path = saved;
            return;
        }
        if (!subPath.empty()) {
            Transform* sub = t.object->transform().find(subPath);
            if (!sub) {
                std::string saved = ctx->path;
                ctx->path = where;
                ctx->error("reference path '" + subPath + "' not found below id " + std::to_string(id));
                ctx->path = saved;
                return;
            }
            t.object = &sub->sceneObject();
            // The component found by id belongs to the starting object, not to the one the path
            // leads to.
            t.component = nullptr;
        }
        // A type replaces whatever the id found by the first component with exactly that type
        // name. With {"ref": 7, "path": "Hand", "type": "Door"}, the search goes from object 7 to
        // Hand below it, then to the first Door there.
        if (!type.empty()) {
            t.component = nullptr;
            for (auto& c : t.object->components())
                if (c->typeName() == type) {
                    t.component = c.get();
                    break;
                }
            if (!t.component) {
                std::string saved = ctx->path;
                ctx->path = where;
                ctx->error("no component " + type + " on '" + t.object->name() + "'");
                ctx->path = saved;
                return;
            }
        }
        // Reached only when every step succeeded; after an error assign is not called.
        assign(t);
    });
    return true;
}

// Outside a clone an object is written by name. Inside one, objects in the id map become {"ref":
// id}, so the copy refers to its own parts, while others become a live address and stay shared
// with the original.
void writeRefTarget(const SceneObject* object, json& out) {
    if (!object) out = nullptr;
    else if (!g_cloneIds) out = object->name();
    else if (auto it = g_cloneIds->find(object); it != g_cloneIds->end()) out = json{{"ref", it->second}};
    else out = json{{"live", reinterpret_cast<std::uintptr_t>(object)}};
}

std::shared_ptr<Asset> loadAssetByType(const std::type_info& type, const std::string& path, LoadContext* ctx,
                                       std::string& error) {
    Runtime* rt = ctx ? &ctx->runtime : Runtime::currentOrNull();
    if (!rt) {
        error = "no runtime to load assets";
        return nullptr;
    }
    return rt->assets().load(type, path, error);
}

std::string assetPathOf(const Asset* asset) { return asset ? asset->assetPath() : std::string(); }

bool readRecord(const json& in, LoadContext* ctx, std::string& error, const std::function<void(Fields&)>& walk) {
    if (!in.is_object()) {
        error = "expected an object";
        return false;
    }
    Fields f = Fields::reader(in, nullptr, ctx);
    walk(f);
    if (!f.errors().empty()) {
        error = f.errors().front();
        return false;
    }
    // Runs after walk, because the consumed keys are known only then. If walk describes x and y,
    // {"x": 1, "z": 2} fails with "unknown field 'z'", which catches misspelt keys.
    for (auto& [key, _] : in.items()) {
        bool known = false;
        for (auto& c : f.consumed()) known = known || c == key;
        if (!known) {
            error = "unknown field '" + key + "'";
            return false;
        }
    }
    return true;
}

void writeRecord(const std::function<void(Fields&)>& walk, json& out) {
    Fields f = Fields::writer(nullptr);
    walk(f);
    out = f.output();
}

void LoadContext::resolve() {
    // The queue is moved out first, so a closure that queues another reference does not disturb
    // this loop; the new entry waits for the next resolve.
    auto list = std::move(deferred);
    deferred.clear();
    for (auto& fn : list) fn();
}

}  // namespace engine
