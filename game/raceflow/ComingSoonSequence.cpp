#include "game/raceflow/ComingSoonSequence.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

engine::Routine ComingSoonSequence(engine::Ref<engine::Transform> notice) {
    if (!notice) co_return;
    // The 1.5 s wait below starts together with this move, so the notice rests for about 1.25 s.
    engine::Tween::localMoveY(*notice, 300, 0.25f);
    co_await engine::waitSeconds(1.5);
    // The notice may have gone during the wait.
    if (!notice) co_return;
    engine::Tween::localMoveY(*notice, 480, 0.2f);
}

void StopComingSoonMoves(engine::Transform* notice) {
    if (notice) engine::Tween::killAll(*notice);
}
