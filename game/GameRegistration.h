#pragma once

// Registers the types of every engine and game folder (components, state behaviours, asset loaders),
// so that all shipped content can be loaded. Executables of the game call it once at start-up.
void registerGameTypes();
