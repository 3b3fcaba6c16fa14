#pragma once
// The scene-data visitor (Fields) and the field types it knows, without the JSON library: a
// component's describe() needs only this header. Field types with a codec of their own (a FieldCodec
// specialisation, e.g. Generic::Value<T> or FloatRange), and code that builds or reads JSON values
// itself, include engine/core/FieldCodecs.h.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
class Asset;

// A spawn template named by its content path (e.g. "templates/Bot").
struct TemplateRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// One callable method that scene data may name (button bindings, animation events, scripted calls).
struct FieldMethod {
    std::string name;
    int arity = 0;
    std::function<bool(Component&, const json& args, LoadContext* ctx, std::string& error)> invoke;
};

// The JSON work of the field types below, compiled once (Fields.cpp) so that describing fields does not
// need the JSON library. Reads give the error texts of scene-data faults; writes replace `out`.
namespace fieldjson {
// A JSON number as stored: signed, unsigned or floating.
struct Number {
    enum class Kind { Integer, Unsigned, Float };
    Kind kind = Kind::Integer;
    long long integer = 0;
    unsigned long long unsignedInteger = 0;
    double floating = 0;
    // The number converted to T straight from the stored kind (as nlohmann's get<T>() does).
    template <class T>
    T as() const {
        switch (kind) {
            case Kind::Unsigned: return static_cast<T>(unsignedInteger);
            case Kind::Float: return static_cast<T>(floating);
            default: return static_cast<T>(integer);
        }
    }
};
bool isNull(const json& in);
bool readNumber(const json& in, Number& out, std::string& error);
bool readBool(const json& in, bool& out, std::string& error);
bool readEnum(const json& in, int& out, std::string& error);
bool readString(const json& in, std::string& out, std::string& error);
// A path, or null (isNull set, path untouched).
bool readAssetPath(const json& in, bool& isNull, std::string& path, std::string& error);
// A JSON list: `resize` once with its length, then `item` for each element, in order.
bool readList(const json& in, std::string& error, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const json&, std::string&)>& item);
// The arguments of a method call: the elements of a list, else the value itself as the one argument.
std::vector<const json*> methodArguments(const json& args);
void writeNull(json& out);
void writeBool(json& out, bool value);
void writeInteger(json& out, long long value);
void writeUnsigned(json& out, unsigned long long value);
void writeFloat(json& out, double value);
void writeString(json& out, const std::string& value);
void writeFloats(json& out, const float* values, int n);
void writeList(json& out, size_t n, const std::function<void(size_t, json&)>& item);
}  // namespace fieldjson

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

    Fields(Mode mode, Component* target, LoadContext* ctx = nullptr);
    ~Fields();
    Fields(Fields&&) noexcept;
    Fields& operator=(Fields&&) noexcept;

    static Fields reader(const json& in, Component* target, LoadContext* ctx);
    static Fields writer(Component* target);
    static Fields lister(Component* target);

    template <class T>
    Fields& field(const char* name, T& value) {
        entries_.push_back({name, FieldIo<T>::kind(), false});
        if (mode_ == Mode::Read) {
            if (const json* in = take(name)) {
                std::string error;
                if (!FieldIo<T>::read(*in, value, ctx_, error)) errors_.push_back(std::string(name) + ": " + error);
            }
        } else if (mode_ == Mode::Write) {
            FieldIo<T>::write(value, slot(name));
        }
        return *this;
    }

    // A value readable by scenario dumps, e.g. a property computed from other state.
    Fields& property(const char* name, std::function<json()> get);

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
    const json& output() const { return *output_; }
    const FieldMethod* findMethod(const std::string& name) const;
    const Entry* findEntry(const std::string& name) const;

private:
    // Read mode: the input's value under `name` (noted as consumed), or null when there is none.
    const json* take(const char* name);
    // Write mode: the output's slot for `name`.
    json& slot(const char* name);

    template <class C, class... A, size_t... I>
    static bool invokeWith(C* self, void (C::*fn)(A...), const json& args, LoadContext* ctx, std::string& error,
                           std::index_sequence<I...>) {
        if constexpr (sizeof...(A) == 0) {
            (self->*fn)();
            return true;
        } else {
            const std::vector<const json*> list = fieldjson::methodArguments(args);
            if (list.size() < sizeof...(A)) {
                error = "expects " + std::to_string(sizeof...(A)) + " argument(s)";
                return false;
            }
            std::tuple<std::decay_t<A>...> values;
            bool ok = true;
            ((ok = ok && FieldIo<std::decay_t<A>>::read(*list[I], std::get<I>(values), ctx, error)), ...);
            if (!ok) return false;
            (self->*fn)(std::get<I>(values)...);
            return true;
        }
    }

    Mode mode_;
    Component* target_;
    LoadContext* ctx_;
    const json* input_ = nullptr;
    std::unique_ptr<json> output_;  // an object
    std::vector<Entry> entries_;
    std::vector<FieldMethod> methods_;
    std::vector<std::string> errors_;
    std::vector<std::string> consumed_;
};

// ----- the field types the visitor knows -----
// Each FieldIo gives kind(), read(in, value, ctx, error) and write(value, out). Any other type is read
// and written by its FieldCodec (FieldCodecs.h), and describing a field of it needs that header.

template <class T>
struct FieldIo<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return std::is_integral_v<T> ? "int" : "float"; }
    static bool read(const json& in, T& out, LoadContext*, std::string& error) {
        fieldjson::Number n;
        if (!fieldjson::readNumber(in, n, error)) return false;
        out = n.as<T>();
        return true;
    }
    static void write(const T& v, json& out) {
        if constexpr (std::is_floating_point_v<T>) fieldjson::writeFloat(out, static_cast<double>(v));
        else if constexpr (std::is_signed_v<T>) fieldjson::writeInteger(out, static_cast<long long>(v));
        else fieldjson::writeUnsigned(out, static_cast<unsigned long long>(v));
    }
};

template <>
struct FieldIo<bool> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "bool"; }
    static bool read(const json& in, bool& out, LoadContext*, std::string& error) {
        return fieldjson::readBool(in, out, error);
    }
    static void write(const bool& v, json& out) { fieldjson::writeBool(out, v); }
};

template <class T>
struct FieldIo<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "enum"; }
    static bool read(const json& in, T& out, LoadContext*, std::string& error) {
        int v = 0;
        if (!fieldjson::readEnum(in, v, error)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static void write(const T& v, json& out) { fieldjson::writeInteger(out, static_cast<int>(v)); }
};

template <>
struct FieldIo<std::string> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "string"; }
    static bool read(const json& in, std::string& out, LoadContext*, std::string& error) {
        return fieldjson::readString(in, out, error);
    }
    static void write(const std::string& v, json& out) { fieldjson::writeString(out, v); }
};

// Vectors: a list of numbers, or an object with "x", "y", "z", "w" (missing ones are kept).
bool readFloats(const json& in, float* out, int n, std::string& error);

template <int N>
struct FieldIo<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
    static bool read(const json& in, V& out, LoadContext*, std::string& error) {
        return readFloats(in, &out[0], N, error);
    }
    static void write(const V& v, json& out) { fieldjson::writeFloats(out, &v[0], N); }
};

// Rotations: 3 euler angles in degrees, or a quaternion x, y, z, w; written as euler angles.
template <>
struct FieldIo<quat> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "rotation"; }
    static bool read(const json& in, quat& out, LoadContext*, std::string& error);
    static void write(const quat& v, json& out);
};

template <>
struct FieldIo<TemplateRef> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "template"; }
    static bool read(const json& in, TemplateRef& out, LoadContext* ctx, std::string& error);
    static void write(const TemplateRef& v, json& out);
};

// References to objects, transforms and components: {"ref": id, "path"?: "A/B", "type"?: "Name"} in
// files (resolved after the whole file exists), or an object's name outside loading.
struct RefTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr;  // set when the reference names a component
};
bool readRefTarget(const json& in, LoadContext* ctx, std::string& error,
                   std::function<void(const RefTarget&)> assign);
void writeRefTarget(const SceneObject* object, json& out);  // null writes null
template <class T>
Ref<T> refFromTarget(const RefTarget& t);

template <class T>
struct FieldIo<Ref<T>> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "ref"; }
    static bool read(const json& in, Ref<T>& out, LoadContext* ctx, std::string& error) {
        if (fieldjson::isNull(in)) {
            out.reset();
            return true;
        }
        Ref<T>* slot = &out;
        return readRefTarget(in, ctx, error, [slot](const RefTarget& t) { *slot = refFromTarget<T>(t); });
    }
    static void write(const Ref<T>& v, json& out);  // FieldsRefs.h
};

// Assets held by shared pointer are stored as their content path.
std::shared_ptr<Asset> loadAssetByType(const std::type_info& type, const std::string& path, LoadContext* ctx,
                                       std::string& error);
std::string assetPathOf(const Asset* asset);

template <class T>
struct FieldIo<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "asset"; }
    static bool read(const json& in, std::shared_ptr<T>& out, LoadContext* ctx, std::string& error) {
        bool isNull = false;
        std::string path;
        if (!fieldjson::readAssetPath(in, isNull, path, error)) return false;
        if (isNull) {
            out.reset();
            return true;
        }
        auto a = loadAssetByType(typeid(T), path, ctx, error);
        if (!a) return false;
        out = std::dynamic_pointer_cast<T>(a);
        return out != nullptr;
    }
    static void write(const std::shared_ptr<T>& v, json& out) {
        if (v) fieldjson::writeString(out, assetPathOf(v.get()));
        else fieldjson::writeNull(out);
    }
};

template <class T>
struct FieldIo<std::vector<T>> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "list"; }
    static bool read(const json& in, std::vector<T>& out, LoadContext* ctx, std::string& error) {
        // Sized first so deferred references can point into stable elements.
        return fieldjson::readList(
            in, error,
            [&out](size_t n) {
                out.clear();
                out.resize(n);
            },
            [&out, ctx](size_t i, const json& item, std::string& e) { return FieldIo<T>::read(item, out[i], ctx, e); });
    }
    static void write(const std::vector<T>& v, json& out) {
        fieldjson::writeList(out, v.size(), [&v](size_t i, json& item) { FieldIo<T>::write(v[i], item); });
    }
};

// Plain records: any type with a `void describe(Fields&)` member that is not a component.
template <class T>
concept DescribedRecord = requires(T t, Fields& f) { t.describe(f); } && !std::is_base_of_v<Component, T>;

bool readRecord(const json& in, LoadContext* ctx, std::string& error, const std::function<void(Fields&)>& walk);
void writeRecord(const std::function<void(Fields&)>& walk, json& out);

template <DescribedRecord T>
struct FieldIo<T> {
    static constexpr bool kBuiltIn = true;
    static const char* kind() { return "record"; }
    static bool read(const json& in, T& out, LoadContext* ctx, std::string& error) {
        return readRecord(in, ctx, error, [&out](Fields& f) { out.describe(f); });
    }
    static void write(const T& v, json& out) {
        writeRecord([&v](Fields& f) { const_cast<T&>(v).describe(f); }, out);
    }
};

}  // namespace engine

#include "engine/core/FieldsRefs.h"
