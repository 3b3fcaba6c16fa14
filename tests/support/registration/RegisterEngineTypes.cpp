// Engine test programs see every engine type before the first test runs, as the game binary does.
#include "engine/EngineRegistration.h"

namespace {
const bool registered = (engine::registerEngineTypes(), true);
}
