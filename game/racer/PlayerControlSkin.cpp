// PlayerControl: the displayed skin and weapon. Not built yet: the template's placeholder character
// stays, and start-up takes its animator (PlayerControl::onStart).
#include "game/racer/PlayerControl.h"

void PlayerControl::ShowSkin() {}

void PlayerControl::ShowWeapon() {}
