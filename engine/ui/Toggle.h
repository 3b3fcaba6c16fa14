#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it; setIsOn changes it from code. onValueChanged is raised with the
// new state only by a real change: setting the current value again does nothing, and
// setIsOnWithoutNotify changes the state silently. `graphic` (the check mark) is shown exactly while
// on. In a group, switching one toggle on switches the others off (each raising its own event), and a
// group that does not allow all-off keeps its last toggle on.
//
// Scene fields: Selectable's, plus "isOn" (true), "graphic" (ref to a Graphic), "group" (ref to a
// ToggleGroup), "onValueChanged" (bound calls; a call with no "args" gets the new state).
// Scene-callable: "setIsOn" (bool).
class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    Graphic* graphic() const;
    void setGraphic(Graphic* g);
    ToggleGroup* group() const;
    // Moves the toggle into a group (or out of any, with null).
    void setGroup(ToggleGroup* group);

    void onPointerClick(const PointerEvent& event) override;
    void updateVisualState() override;
    void describe(Fields& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace engine::ui
