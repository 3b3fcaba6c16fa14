#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

// The coming-soon notice: it slides down to local y 300 over 0.25 s, stays 1.5 s (game time) from the
// start, and slides back up to local y 480 over 0.2 s. Started by the owner of the notice, which stops a
// running sequence (and the notice's moves) before starting a new one.
engine::Routine ComingSoonSequence(engine::Ref<engine::Transform> notice);
// Stops the notice's moves (the sequence itself is stopped by its owner).
void StopComingSoonMoves(engine::Transform* notice);
