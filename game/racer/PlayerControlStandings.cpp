// PlayerControl: feedback on the racer's standings canvas. Not built yet: each call does nothing.
#include "game/racer/PlayerControl.h"

void PlayerControl::playHitCanvasAnimHook() {}

void PlayerControl::playPlusCanvasAnimHook() {}
