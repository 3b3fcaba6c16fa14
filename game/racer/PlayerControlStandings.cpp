// PlayerControl: feedback on the racer's standings canvas. A racer without standings skips it.
#include "game/raceflow/HandleClassement.h"
#include "game/racer/PlayerControl.h"

void PlayerControl::playHitCanvasAnim() {
    if (auto* standings = getComponent<HandleClassement>()) standings->PlayHitCanvasAnim();
}

void PlayerControl::playPlusCanvasAnim() {
    if (auto* standings = getComponent<HandleClassement>()) standings->PlayPlusCanvasAnim();
}
