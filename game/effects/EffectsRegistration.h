#pragma once

// Adds every component type of this folder to the global registries, so scene data can name them.
// Executables call it once at start-up, before any scene loads; calling it again changes nothing.
void registerEffectsTypes();
