// PlayerControl: feedback on the racer's standings canvas. A racer without standings skips it.
#include "game/racer/PlayerControl.h"
#include "game/racer/RacerLabel.h"

void PlayerControl::playHitCanvasAnim() {
    if (auto* standings = getComponent<RacerLabel>()) standings->PlayHitCanvasAnim();
}

void PlayerControl::playPlusCanvasAnim() {
    if (auto* standings = getComponent<RacerLabel>()) standings->PlayPlusCanvasAnim();
}
