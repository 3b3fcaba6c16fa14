#include "game/racer/PlayerControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

VAULTRUN_COMPONENT(PlayerControl);

void PlayerControl::describe(engine::Fields& f) {
    f.field("isStart", isStart).field("startX", startX).field("horMove", horMove);
    f.field("NOT_CONTROLLING", NOT_CONTROLLING);
}
