#pragma once
#include "app/vaultrun-sounds/Synth.h"

// The game's one-shot sounds, each rendered mono at sounds::kRate and left un-normalised
// (the tool normalises every sound to the same peak).
namespace sounds {

Buffer jump();       // a push-off scuff, the rush of air and a light spring
Buffer land();       // two feet a moment apart, grit under them, clothes settling
Buffer step(int foot);  // one running footfall (foot 0 or 1: slightly different shoes)
Buffer slide();      // fabric dragging over the floor, slowing down
Buffer cheer();      // a crowd at the finish: voices, claps and whistles
Buffer applause();   // a smaller crowd for a runner in behind the winner: claps and a few voices
Buffer click();      // a short wooden UI tick
Buffer boost();      // a climbing jet with an engine tone, a kick and sparkles
Buffer glass();      // a pane breaking: crack, ringing shards, tinkles
Buffer hit();        // a smack, a thud and the air knocked out
Buffer punch();      // a swing and a heavy punch
Buffer explosion();  // a boom with rumble and crackle
Buffer shot();       // a short gunshot with a downward zap
Buffer victory();    // a bright brass fanfare ending on a major chord
Buffer defeat();     // a falling "wah-wah" trombone

}  // namespace sounds
