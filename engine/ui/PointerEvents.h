#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

// What a pointer handler is told. Positions are screen pixels, origin bottom-left.
struct PointerEvent {
    vec2 position{0};
    vec2 pressPosition{0};   // where the pointer went down
    int button = 0;          // 0: the primary pointer (the only one the engine has)
    Ref<SceneObject> hit;    // the topmost raycast target under the pointer now (may be empty on release)
    Ref<SceneObject> press;  // the object that took the pointer down
};

// Handlers are components that also derive from these interfaces. An event goes to the topmost
// raycast target under the pointer and bubbles up to the parents until an object has an enabled
// handler component; every enabled handler component of that object gets it. Handlers run in the
// input step of the frame (Runtime::frame, step 4) and may create, destroy, deactivate and load scenes.
//
// The pointer-up goes to the object that took the pointer-down (wherever the pointer is released), and
// a click follows when the release is over the same click handler that was under the press.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

// A hit-test filter: an enabled component implementing it on a raycast target, or on any parent up to
// the canvas, can veto a hit. Asked once per candidate element per pointer event.
class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool isRaycastLocationValid(vec2 screenPoint) = 0;
};

}  // namespace engine::ui
