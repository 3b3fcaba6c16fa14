#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A pressable element that raises onClick when a pointer goes down and comes up on it while it is
// interactable, active and enabled. onClick runs the scene-bound calls, then the code listeners:
//   button->onClick.addListener(this, &Menu::play);
//   button->onClick.addListener([] { ... });
//
// Scene fields: Selectable's, plus "onClick" (a list of bound calls, see PersistentCall):
//   "onClick": [{"target": {"ref": 5}, "method": "StartGame", "args": []}]
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // Clicks the button from code, under the same conditions as a pointer click.
    void press();

    void onPointerClick(const PointerEvent& event) override;
    void describe(Fields& f) override;
    void onCreate() override;
};

}  // namespace engine::ui
