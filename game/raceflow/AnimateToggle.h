#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

// The look of an on/off switch on the toggle of the same object: the on or off knob and caption, the
// icon's picture, and the knob sliding to toX (on) or fromX (off). Connected once by the owner of the
// setting (InitListener); until then the switch keeps the look the scene gives it.
class AnimateToggle : public engine::Component {
public:
    engine::Ref<engine::ui::Image> icon;
    // [0] on, [1] off.
    std::vector<std::shared_ptr<engine::ui::Sprite>> icons;
    engine::Ref<engine::ui::Image> imgOn;
    engine::Ref<engine::ui::Image> imgOff;
    engine::Ref<engine::ui::Text> txtOn;
    engine::Ref<engine::ui::Text> txtOff;
    float moveTime = 0.2f;
    float fromX = 0;
    float toX = 0;

    void InitListener();
    // The switch's reaction to a new state.
    void OnValueChanged(bool isOn);

    void describe(engine::Fields& f) override;
};
