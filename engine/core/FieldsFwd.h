#pragma once
// Names of the scene-data field machinery for headers that only mention it: a describe(Fields&)
// declaration, a codec declaration, a function taking JSON by reference. The Fields visitor itself is
// in Fields.h (no JSON library); the JSON codecs and the JSON library are in FieldCodecs.h.
#include <nlohmann/json_fwd.hpp>

namespace engine {

using json = nlohmann::json;

class Fields;
class LoadContext;
struct TemplateRef;

// How one field type with a codec of its own is stored in scene data (see FieldCodecs.h).
template <class T, class Enable = void>
struct FieldCodec;

// How the Fields visitor reads, writes and names one field type (see Fields.h).
template <class T, class Enable = void>
struct FieldIo;

}  // namespace engine
