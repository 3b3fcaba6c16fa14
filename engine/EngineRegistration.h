#pragma once

namespace engine {

// Registers the types of every engine folder (components, state behaviours, asset loaders). An
// executable that loads content calls it once at start-up, before the first scene.
void registerEngineTypes();

}  // namespace engine
