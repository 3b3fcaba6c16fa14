#pragma once

// Escape, the back key and the pad's Start (the player's pause controls) go to one screen a frame:
// the first to take the press has it. Screens that sit on top (settings) take it in their per-frame
// tick, the ones beneath (pause menu, quit question) in their late tick.
class BackKey {
public:
    static bool take();
    // Nobody takes this frame's press (it went to something else).
    static void swallow();
};
