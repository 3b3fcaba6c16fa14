// PlayerControl: the follow camera, the moves of the camera target lookAtF and the hand-over to the
// racer's finish camera. Each move first completes what is still running on the target, so moves
// never fight over an axis; the follow camera follows lookAtF, so moving it moves the view.
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/racer/LocalRacerCamera.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaceSession.h"

void PlayerControl::followPlayerHook() {
    engine::Camera* main = engine::Camera::main(runtime());
    if (auto* setUp = main ? main->getComponent<LocalRacerCamera>() : nullptr) setUp->FollowPlayer();
}

// The view drops behind the racer as a climb begins.
void PlayerControl::downFollow() {
    if (!lookAtF) return;
    engine::Tween::completeAll(*lookAtF);
    engine::Tween::localMoveZ(*lookAtF, -5, 0.2f);
}

void PlayerControl::resetFollow() {
    if (!lookAtF) return;
    engine::Tween::completeAll(*lookAtF);
    engine::Tween::localMoveZ(*lookAtF, 0, 0.1f);
}

void PlayerControl::lookAtChangePos(int x) {
    if (!lookAtF) return;
    engine::Tween::completeAll(*lookAtF);
    engine::Tween::localMoveX(*lookAtF, static_cast<float>(x), 0.5f);
}

// Low and far back, so the wall being climbed fills the view.
void PlayerControl::ClimbingMoveCam() {
    if (!lookAtF) return;
    engine::Tween::completeAll(*lookAtF);
    engine::Tween::localMoveY(*lookAtF, -10, 0.5f);
    engine::Tween::localMoveZ(*lookAtF, -10, 0.5f);
}

void PlayerControl::ClimbingResetCam() {
    if (!lookAtF) return;
    engine::Tween::completeAll(*lookAtF);
    engine::Tween::localMoveY(*lookAtF, 0, 1.5f);
    engine::Tween::localMoveZ(*lookAtF, 0, 0.5f);
}

// Crossing the finish line: the finish camera goes live for good and the finger lets go.
void PlayerControl::Camerafinish() {
    if (lookAtF) {
        engine::Tween::completeAll(*lookAtF);
        engine::Tween::localMove(*lookAtF, engine::vec3(-1, 1, 0), 0.1f);
    }
    // Only the local racer's view changes: a bot that wins the platform must not take the player's
    // screen away from the player's own runner.
    RaceSession* race = RaceSession::current();
    const bool local = !race || !race->localRacer() || race->localRacer() == this;
    if (finishCamera && local) finishCamera->setPriority(100);
    setEnabled(false);
}
