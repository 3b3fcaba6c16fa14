#pragma once
#include "app/vaultrun-sounds/Synth.h"

namespace sounds {

// The race music: 32 bars at 120 beats per minute (64 s) in A minor, in five sections: an intro of pad
// and hats, the main tune, a second theme over other chords with an arpeggio, a breakdown without the
// full kit, and the main tune again with the arpeggio on top, its last bar rolling back into the
// intro. Every note's tail wraps around the end, so the loop joins seamlessly.
Buffer musicLoop();

}  // namespace sounds
