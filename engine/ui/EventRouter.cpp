#include "engine/ui/EventRouter.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

template <class I>
bool handles(const Component& c) {
    return !c.isDestroyed() && c.isActiveAndEnabled() && dynamic_cast<const I*>(&c) != nullptr;
}

// Calls every enabled handler component of one object. The list is taken first: handlers may add,
// remove, deactivate or destroy anything, and a handler switched off by an earlier one is skipped.
template <class I, class F>
void execute(SceneObject* object, F&& call) {
    if (!object) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->components())
        if (handles<I>(*c)) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<I*>(c));
    }
}

SceneObject* topmost(UiSystem& ui, vec2 position) {
    Graphic* g = ui.raycast(position);
    return g ? &g->sceneObject() : nullptr;
}

}  // namespace

template <class I>
SceneObject* EventRouter::handlerObject(SceneObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        for (const auto& c : o.components())
            if (handles<I>(*c)) return &o;
    }
    return nullptr;
}

template SceneObject* EventRouter::handlerObject<IPointerDownHandler>(SceneObject*);
template SceneObject* EventRouter::handlerObject<IPointerUpHandler>(SceneObject*);
template SceneObject* EventRouter::handlerObject<IPointerClickHandler>(SceneObject*);

void EventRouter::route(UiSystem& ui, const Input& input) {
    vec2 p = input.pointerPosition();
    // A release and a press in one frame end the old press before the new one starts.
    if (input.pointerReleasedThisFrame()) pointerUp(ui, p);
    if (input.pointerPressedThisFrame()) pointerDown(ui, p);
}

void EventRouter::pointerDown(UiSystem& ui, vec2 position) {
    SceneObject* hit = topmost(ui, position);
    SceneObject* down = handlerObject<IPointerDownHandler>(hit);
    SceneObject* click = handlerObject<IPointerClickHandler>(hit);
    SceneObject* press = down ? down : click ? click : handlerObject<IPointerUpHandler>(hit);
    press_ = press;
    clickTarget_ = click;
    pressPosition_ = position;
    PointerEvent e{position, position, 0, Ref<SceneObject>(hit), Ref<SceneObject>(press)};
    execute<IPointerDownHandler>(down, [&e](IPointerDownHandler& h) { h.onPointerDown(e); });
}

void EventRouter::pointerUp(UiSystem& ui, vec2 position) {
    Ref<SceneObject> press = press_;
    Ref<SceneObject> clickTarget = clickTarget_;
    reset();
    SceneObject* hit = topmost(ui, position);
    PointerEvent e{position, pressPosition_, 0, Ref<SceneObject>(hit), press};
    execute<IPointerUpHandler>(press.get(), [&e](IPointerUpHandler& h) { h.onPointerUp(e); });
    // The up handlers may have changed the scene: look under the pointer again.
    SceneObject* clickUnder = handlerObject<IPointerClickHandler>(topmost(ui, position));
    if (clickTarget && clickUnder == clickTarget.get())
        execute<IPointerClickHandler>(clickUnder, [&e](IPointerClickHandler& h) { h.onPointerClick(e); });
}

void EventRouter::reset() {
    press_.reset();
    clickTarget_.reset();
}

}  // namespace engine::ui
