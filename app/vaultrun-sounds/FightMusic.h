#pragma once
#include "app/vaultrun-sounds/Synth.h"

namespace sounds {

// The finish fight's music: 16 bars at 150 beats per minute (25.6 s) in E minor, driving: four on the
// floor, a sixteenth-note bass, tom runs and brass stabs, a riff that climbs an octave in the second
// half. It loops seamlessly like the race music.
Buffer fightLoop();

}  // namespace sounds
