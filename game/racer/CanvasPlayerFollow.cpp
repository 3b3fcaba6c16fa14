/*
 * Copies TopHead's position onto its own transform; without a TopHead the object stays put.
 */
#include "game/racer/CanvasPlayerFollow.h"

#include "engine/core/Fields.h"

void CanvasPlayerFollow::describe(engine::Fields& f) {
    f.field("TopHead", TopHead);
}

void CanvasPlayerFollow::onUpdate() {
    if (TopHead) transform().setPosition(TopHead->position());
}
