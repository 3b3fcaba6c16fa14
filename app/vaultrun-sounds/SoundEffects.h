#pragma once
#include "app/vaultrun-sounds/Synth.h"

// The game's one-shot sounds, each rendered mono at sounds::kRate and left un-normalised
// (the tool normalises every sound to the same peak).
namespace sounds {

Buffer jump();       // a springy upward chirp
Buffer land();       // a soft thud of feet on the floor
Buffer click();      // a short wooden UI tick
Buffer boost();      // a rising whoosh with a tone under it
Buffer glass();      // a pane breaking: crack, ringing shards, tinkles
Buffer hit();        // a quick body impact
Buffer punch();      // a swing and a heavy punch
Buffer explosion();  // a boom with rumble and crackle
Buffer shot();       // a short gunshot with a downward zap
Buffer victory();    // a bright brass fanfare ending on a major chord
Buffer defeat();     // a falling "wah-wah" trombone

}  // namespace sounds
