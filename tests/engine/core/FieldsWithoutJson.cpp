// Describes fields of every built-in kind with Fields.h alone: the JSON library stays out of this unit.
#include "FieldsWithoutJson.h"

#include "engine/core/ComponentRegistry.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "describing built-in field types must not need the JSON library"
#endif

namespace fieldstest {

void Leg::describe(engine::Fields& f) { f.field("length", length).field("name", name); }

// The order of these calls is visible outside: fields are listed, and faults reported, in this
// order and not in that of the data.
void AllKinds::describe(engine::Fields& f) {
    f.field("flag", flag).field("count", count).field("small", small).field("big", big).field("ratio", ratio);
    f.field("precise", precise).field("mood", mood).field("label", label).field("size", size);
    f.field("offset", offset).field("tint", tint).field("turn", turn).field("spawn", spawn);
    f.field("friendObject", friendObject).field("friendTransform", friendTransform).field("numbers", numbers);
    f.field("legs", legs);
    // The arguments are converted from JSON by the parameter types of Note, so changing its
    // signature changes what callers must pass.
    f.method("Note", &AllKinds::Note);
}

// Zero or negative times record nothing.
void AllKinds::Note(std::string text, int times) {
    for (int i = 0; i < times; ++i) calls.push_back(text);
}

VAULTRUN_COMPONENT(AllKinds);

}  // namespace fieldstest
