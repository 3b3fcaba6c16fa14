// PlayerControl: the follow camera and the moves of the camera target lookAtF. Not built yet: each
// call does nothing and the caller goes on.
#include "game/racer/PlayerControl.h"

void PlayerControl::followPlayerHook() {}

void PlayerControl::downFollow() {}

void PlayerControl::resetFollow() {}

void PlayerControl::lookAtChangePos(int x) {}

void PlayerControl::ClimbingMoveCam() {}

void PlayerControl::ClimbingResetCam() {}

void PlayerControl::Camerafinish() {}
