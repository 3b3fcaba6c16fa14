#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Graphic;

// The pressable part of buttons and toggles: the interactable flag and the state look. While the
// pointer that went down on it is held, the target graphic takes the pressed tint and the element
// (with everything below it) draws at pressedScale about its centre; a non-interactable element
// shows the disabled tint and ignores presses. The look is applied in the UI's layout pass; the
// scale is drawing only and never moves rects.
//
// Scene fields: "interactable" (true), "targetGraphic" (ref to a Graphic; default: the graphic on the
// same object), "normalColor" ([1, 1, 1, 1]), "pressedColor" ([0.78, 0.78, 0.78, 1]),
// "disabledColor" ([0.78, 0.78, 0.78, 0.5]), "pressedScale" (0.94).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    bool isPressed() const { return pressed_; }
    float pressedScale() const { return pressedScale_; }
    void setPressedScale(float s) { pressedScale_ = s; }
    // The scale the element draws at now.
    float currentScale() const { return pressed_ && interactable_ ? pressedScale_ : 1.0f; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    // Tints the target graphic for the current state.
    virtual void updateVisualState();

    void describe(Fields& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

protected:
    Color normalColor_{1, 1, 1, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};

private:
    bool interactable_ = true;
    bool pressed_ = false;
    float pressedScale_ = 0.94f;
    Ref<Graphic> targetGraphic_;
};

}  // namespace engine::ui
