#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
class LoadContext;
class Asset;

using json = nlohmann::json;

// A spawn template named by its content path (e.g. "templates/Bot").
struct TemplateRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// How one field type is stored in scene data. Specialise for new types:
//   static bool read(const json& in, T& out, LoadContext* ctx, std::string& error);
//   static json write(const T& value);
//   static const char* kind();
template <class T, class Enable = void>
struct FieldCodec;

// One callable method that scene data may name (button bindings, animation events, scripted calls).
struct FieldMethod {
    std::string name;
    int arity = 0;
    std::function<bool(Component&, const json& args, LoadContext* ctx, std::string& error)> invoke;
};

// The visitor a component's describe() walks. Modes:
//   Read  - values are taken from a JSON object (missing keys keep the current value)
//   Write - values are written to a JSON object
//   List  - only names, kinds and methods are collected
// Every tool that needs a component's fields (loader, content check, scenario dumps, cloning) uses this.
class Fields {
public:
    enum class Mode { Read, Write, List };
    struct Entry {
        std::string name;
        std::string kind;
        bool readOnly = false;
    };

    Fields(Mode mode, Component* target, LoadContext* ctx = nullptr) : mode_(mode), target_(target), ctx_(ctx) {}

    static Fields reader(const json& in, Component* target, LoadContext* ctx);
    static Fields writer(Component* target);
    static Fields lister(Component* target);

    template <class T>
    Fields& field(const char* name, T& value) {
        entries_.push_back({name, FieldCodec<T>::kind(), false});
        if (mode_ == Mode::Read) {
            if (input_ && input_->is_object()) {
                auto it = input_->find(name);
                if (it != input_->end()) {
                    consumed_.push_back(name);
                    std::string error;
                    if (!FieldCodec<T>::read(*it, value, ctx_, error)) errors_.push_back(std::string(name) + ": " + error);
                }
            }
        } else if (mode_ == Mode::Write) {
            output_[name] = FieldCodec<T>::write(value);
        }
        return *this;
    }

    // A value readable by scenario dumps, e.g. a property computed from other state.
    Fields& property(const char* name, std::function<json()> get) {
        entries_.push_back({name, "property", true});
        if (mode_ == Mode::Write) output_[name] = get();
        return *this;
    }

    template <class C, class... A>
    Fields& method(const char* name, void (C::*fn)(A...)) {
        FieldMethod m;
        m.name = name;
        m.arity = sizeof...(A);
        m.invoke = [fn](Component& target, const json& args, LoadContext* ctx, std::string& error) -> bool {
            C* self = dynamic_cast<C*>(&target);
            if (!self) {
                error = "wrong target type";
                return false;
            }
            return invokeWith<C, A...>(self, fn, args, ctx, error, std::index_sequence_for<A...>{});
        };
        methods_.push_back(std::move(m));
        return *this;
    }

    Mode mode() const { return mode_; }
    Component* target() const { return target_; }
    LoadContext* context() const { return ctx_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<FieldMethod>& methods() const { return methods_; }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& consumed() const { return consumed_; }
    const json& output() const { return output_; }
    const FieldMethod* findMethod(const std::string& name) const;
    const Entry* findEntry(const std::string& name) const;

private:
    template <class C, class... A, size_t... I>
    static bool invokeWith(C* self, void (C::*fn)(A...), const json& args, LoadContext* ctx, std::string& error,
                           std::index_sequence<I...>) {
        if constexpr (sizeof...(A) == 0) {
            (self->*fn)();
            return true;
        } else {
            json list = args.is_array() ? args : json::array({args});
            if (list.size() < sizeof...(A)) {
                error = "expects " + std::to_string(sizeof...(A)) + " argument(s)";
                return false;
            }
            std::tuple<std::decay_t<A>...> values;
            bool ok = true;
            ((ok = ok && FieldCodec<std::decay_t<A>>::read(list[I], std::get<I>(values), ctx, error)), ...);
            if (!ok) return false;
            (self->*fn)(std::get<I>(values)...);
            return true;
        }
    }

    Mode mode_;
    Component* target_;
    LoadContext* ctx_;
    const json* input_ = nullptr;
    json output_ = json::object();
    std::vector<Entry> entries_;
    std::vector<FieldMethod> methods_;
    std::vector<std::string> errors_;
    std::vector<std::string> consumed_;
};

// ----- codecs for the built-in field types -----

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const json& in, T& out, LoadContext*, std::string& error) {
        if (!in.is_number()) {
            error = "expected a number";
            return false;
        }
        out = in.get<T>();
        return true;
    }
    static json write(const T& v) { return v; }
    static const char* kind() { return std::is_integral_v<T> ? "int" : "float"; }
};

template <>
struct FieldCodec<bool> {
    static bool read(const json& in, bool& out, LoadContext*, std::string& error) {
        if (in.is_boolean()) out = in.get<bool>();
        else if (in.is_number_integer()) out = in.get<int>() != 0;
        else {
            error = "expected a boolean";
            return false;
        }
        return true;
    }
    static json write(const bool& v) { return v; }
    static const char* kind() { return "bool"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool read(const json& in, T& out, LoadContext*, std::string& error) {
        if (!in.is_number_integer()) {
            error = "expected an integer";
            return false;
        }
        out = static_cast<T>(in.get<int>());
        return true;
    }
    static json write(const T& v) { return static_cast<int>(v); }
    static const char* kind() { return "enum"; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const json& in, std::string& out, LoadContext*, std::string& error) {
        if (!in.is_string()) {
            error = "expected a string";
            return false;
        }
        out = in.get<std::string>();
        return true;
    }
    static json write(const std::string& v) { return v; }
    static const char* kind() { return "string"; }
};

bool readFloats(const json& in, float* out, int n, std::string& error);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool read(const json& in, V& out, LoadContext*, std::string& error) {
        return readFloats(in, &out[0], N, error);
    }
    static json write(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static const char* kind() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
};

template <>
struct FieldCodec<quat> {
    static bool read(const json& in, quat& out, LoadContext*, std::string& error);
    static json write(const quat& v);
    static const char* kind() { return "rotation"; }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool read(const json& in, TemplateRef& out, LoadContext* ctx, std::string& error);
    static json write(const TemplateRef& v) { return v.path.empty() ? json(nullptr) : json(v.path); }
    static const char* kind() { return "template"; }
};

// References to objects, transforms and components: {"ref": id, "path"?: "A/B", "type"?: "Name"} in
// files (resolved after the whole file exists), or an object's name outside loading.
struct RefTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr;  // set when the reference names a component
};
bool readRefTarget(const json& in, LoadContext* ctx, std::string& error,
                   std::function<void(const RefTarget&)> assign);
json writeRefTarget(const SceneObject* object);
template <class T>
Ref<T> refFromTarget(const RefTarget& t);

template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(const json& in, Ref<T>& out, LoadContext* ctx, std::string& error) {
        if (in.is_null()) {
            out.reset();
            return true;
        }
        Ref<T>* slot = &out;
        return readRefTarget(in, ctx, error, [slot](const RefTarget& t) { *slot = refFromTarget<T>(t); });
    }
    static json write(const Ref<T>& v);
    static const char* kind() { return "ref"; }
};

// Assets held by shared pointer are stored as their content path.
std::shared_ptr<Asset> loadAssetByType(const std::type_info& type, const std::string& path, LoadContext* ctx,
                                       std::string& error);
std::string assetPathOf(const Asset* asset);

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool read(const json& in, std::shared_ptr<T>& out, LoadContext* ctx, std::string& error) {
        if (in.is_null()) {
            out.reset();
            return true;
        }
        if (!in.is_string()) {
            error = "expected an asset path";
            return false;
        }
        auto a = loadAssetByType(typeid(T), in.get<std::string>(), ctx, error);
        if (!a) return false;
        out = std::dynamic_pointer_cast<T>(a);
        return out != nullptr;
    }
    static json write(const std::shared_ptr<T>& v) { return v ? json(assetPathOf(v.get())) : json(nullptr); }
    static const char* kind() { return "asset"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const json& in, std::vector<T>& out, LoadContext* ctx, std::string& error) {
        if (!in.is_array()) {
            error = "expected a list";
            return false;
        }
        // Sized first so deferred references can point into stable elements.
        out.clear();
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i)
            if (!FieldCodec<T>::read(in[i], out[i], ctx, error)) {
                error = "[" + std::to_string(i) + "] " + error;
                return false;
            }
        return true;
    }
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static const char* kind() { return "list"; }
};

// Plain records: any type with a `void describe(Fields&)` member that is not a component.
template <class T>
concept DescribedRecord = requires(T t, Fields& f) { t.describe(f); } && !std::is_base_of_v<Component, T>;

bool readRecord(const json& in, LoadContext* ctx, std::string& error, const std::function<void(Fields&)>& walk);
json writeRecord(const std::function<void(Fields&)>& walk);

template <DescribedRecord T>
struct FieldCodec<T> {
    static bool read(const json& in, T& out, LoadContext* ctx, std::string& error) {
        return readRecord(in, ctx, error, [&out](Fields& f) { out.describe(f); });
    }
    static json write(const T& v) {
        return writeRecord([&v](Fields& f) { const_cast<T&>(v).describe(f); });
    }
    static const char* kind() { return "record"; }
};

}  // namespace engine

#include "engine/core/FieldsRefs.h"
