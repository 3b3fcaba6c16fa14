#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class UiSystem;

// Turns the primary pointer's presses and releases into pointer-down, pointer-up and click events on
// UI elements (see PointerEvents.h for who gets which). Runs in the input step; the pointer stays
// visible to game input whether or not it hit the UI.
class EventRouter {
public:
    void route(UiSystem& ui, const Input& input);
    void pointerDown(UiSystem& ui, vec2 position);
    void pointerUp(UiSystem& ui, vec2 position);
    // Forgets a press in progress (scene switches).
    void reset();

    // The object that took the pointer-down of the press in progress; null when none.
    SceneObject* pressed() const { return press_.get(); }

    // The object from `start` upwards that has an enabled component handling I (one of the three
    // pointer handler interfaces); null if none.
    template <class I>
    static SceneObject* handlerObject(SceneObject* start);

private:
    Ref<SceneObject> press_;
    Ref<SceneObject> clickTarget_;
    vec2 pressPosition_{0};
};

}  // namespace engine::ui
