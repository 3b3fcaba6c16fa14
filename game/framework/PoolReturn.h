#pragma once

namespace engine {
class SceneObject;
}

// Hands `obj` back to the scene's pool under its own name, with the take-back effect. A name that is
// no pool's tag leaves the object as it is.
void returnToOwnPool(engine::SceneObject& obj);
