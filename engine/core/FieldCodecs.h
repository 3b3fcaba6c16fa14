#pragma once
// The JSON side of scene data: the JSON library, the field types with a codec of their own, and the
// built-in field types' codecs with values as JSON. Include it where JSON values are built or read
// (properties, scene and template files, scenario values) and where a field of a type with its own
// FieldCodec is described; a describe() over the built-in field types (Fields.h) does not need it.
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace engine {

// FieldCodec<T>: how one field type is stored in scene data. Specialise it for a new type:
//   static bool read(const json& in, T& out, LoadContext* ctx, std::string& error);
//   static json write(const T& value);
//   static const char* kind();
// The specialisation must be seen wherever a field of the type is described (declare it in the type's
// header; FieldsFwd.h is enough there).

// The Fields visitor reads and writes a type without a built-in FieldIo (Fields.h) by its FieldCodec.
template <class T, class Enable>
struct FieldIo {
    static const char* kind() { return FieldCodec<T>::kind(); }
    static bool read(const json& in, T& out, LoadContext* ctx, std::string& error) {
        return FieldCodec<T>::read(in, out, ctx, error);
    }
    static void write(const T& v, json& out) { out = FieldCodec<T>::write(v); }
};

// The built-in field types have a FieldCodec too: the visitor's own reading and writing.
template <class T>
concept BuiltInField = requires { FieldIo<T>::kBuiltIn; };

template <BuiltInField T>
struct FieldCodec<T> {
    static bool read(const json& in, T& out, LoadContext* ctx, std::string& error) {
        return FieldIo<T>::read(in, out, ctx, error);
    }
    static json write(const T& v) {
        json out;
        FieldIo<T>::write(v, out);
        return out;
    }
    static const char* kind() { return FieldIo<T>::kind(); }
};

}  // namespace engine
