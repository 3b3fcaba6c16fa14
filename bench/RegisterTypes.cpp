// The benchmarks load shipped content, so every type is registered before the first one runs.
#include "game/GameRegistration.h"

namespace {
const bool registered = (registerGameTypes(), true);
}
