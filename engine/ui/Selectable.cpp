/*
 * Keeps the interactable and pressed flags and turns them into one tint on the target graphic.
 * State changes here mark the layout dirty instead of tinting at once; creation and disabling call
 * updateVisualState directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
    // Compared before the assignment, so setting the same value again causes no layout work.
    if (on != interactable_) UiSystem::markLayoutDirty(runtime(), &sceneObject());
    interactable_ = on;
    // Without this, a press held while the flag goes off would show again once it came back on.
    if (!on) pressed_ = false;
}

Graphic* Selectable::targetGraphic() const {
    // An empty reference falls back to this object's own graphic, looked up on each call.
    if (Graphic* g = targetGraphic_.get()) return g;
    return getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* g) {
    if (g != targetGraphic_.get()) UiSystem::markLayoutDirty(runtime(), &sceneObject());
    targetGraphic_ = g;
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (interactable_ && !pressed_) {
        pressed_ = true;
        UiSystem::markLayoutDirty(runtime(), &sceneObject());
    }
}

void Selectable::onPointerUp(const PointerEvent&) {
    if (pressed_) UiSystem::markLayoutDirty(runtime(), &sceneObject());
    pressed_ = false;
}

void Selectable::updateVisualState() {
    Graphic* g = targetGraphic();
    if (!g) return;
    // Disabled wins over pressed, and pressed over normal.
    g->setCrossFadeColor(!interactable_ ? disabledColor_ : pressed_ ? pressedColor_ : normalColor_);
}

void Selectable::describe(Fields& f) {
    f.field("interactable", interactable_).field("targetGraphic", targetGraphic_);
    f.field("normalColor", normalColor_)
        .field("pressedColor", pressedColor_)
        .field("disabledColor", disabledColor_);
    f.field("pressedScale", pressedScale_);
    // Marks the layout only in Read mode, where the fields may have taken new values.
    if (f.mode() == Fields::Mode::Read) UiSystem::markLayoutDirty(runtime(), &sceneObject());
}

void Selectable::onCreate() {
    RectTransform::of(sceneObject());
    updateVisualState();
}

void Selectable::onEnable() {
    UiSystem::markLayoutDirty(runtime(), &sceneObject());
}

void Selectable::onDisable() {
    // Cleared before the tint is chosen, or the graphic would keep the pressed colour.
    pressed_ = false;
    updateVisualState();
}

}  // namespace engine::ui
