#pragma once

// Plays the main camera's effect for a boss's death (CameraPlayerTransparent::randomTextPar); does
// nothing while the camera component is not in the game.
void playBossDeathEffect();
