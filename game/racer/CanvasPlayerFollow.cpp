#include "game/racer/CanvasPlayerFollow.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

VAULTRUN_COMPONENT(CanvasPlayerFollow);

void CanvasPlayerFollow::describe(engine::Fields& f) { f.field("TopHead", TopHead); }

void CanvasPlayerFollow::onUpdate() {
    if (TopHead) transform().setPosition(TopHead->position());
}
