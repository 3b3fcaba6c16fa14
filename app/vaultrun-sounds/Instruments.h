#pragma once
#include "app/vaultrun-sounds/Synth.h"

// The music's instruments, shared by the race and fight tracks: each renders one hit or note,
// un-normalised, to be placed with addAt.
namespace sounds::instruments {

// A bass note under a three-note pad voicing (MIDI numbers).
struct Chord {
    int root;
    int tones[3];
};

// The sample frame of a step in a bar counted in sixteenth notes, `sixteenth` seconds each.
int stepFrame(int bar, float step, float sixteenth);

Buffer kick();
Buffer snare();
Buffer clap();
Buffer hat(float tau);
Buffer tom(float hz);
// A crash: bright noise decaying over about a second and a half.
Buffer crash();
Buffer bassNote(int midi, float hold);
Buffer padNote(int midi, float hold);
Buffer pluck(int midi);
Buffer leadNote(int midi, float hold);
// A short brass-like chord hit.
Buffer stab(const int (&midi)[3], float hold);
// A feedback echo of `dry` that wraps around its end, so echoes of the last notes sound at the start
// of a loop; only the echoes, without the dry signal.
Buffer echo(const Buffer& dry, float delaySeconds, float feedback);

}  // namespace sounds::instruments
