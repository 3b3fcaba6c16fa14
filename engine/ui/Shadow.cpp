/*
 * Binds the shadow's colour, distance and alpha flag to their scene field names.
 */
#include "engine/ui/Shadow.h"

#include "engine/core/Fields.h"

namespace engine::ui {

void Shadow::describe(Fields& f) {
    f.field("effectColor", effectColor_).field("effectDistance", effectDistance_);
    f.field("useGraphicAlpha", useGraphicAlpha_);
}

}  // namespace engine::ui
