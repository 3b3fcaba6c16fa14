#pragma once
#include "app/vaultrun-sounds/Synth.h"

namespace sounds {

// The race music: 8 bars at 120 beats per minute (16 s) in A minor, Am F C G | Am F G E, with drums,
// bass, a pad, an arpeggio in the second half and a lead melody with an echo. Every note's tail wraps
// around the end, so the loop joins seamlessly.
Buffer musicLoop();

}  // namespace sounds
