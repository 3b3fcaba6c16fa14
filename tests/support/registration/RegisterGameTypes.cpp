// Game test programs see every engine and game type before the first test runs, as the game binary does.
#include "game/GameRegistration.h"

namespace {
const bool registered = (registerGameTypes(), true);
}
