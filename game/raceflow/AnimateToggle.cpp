/*
 * Switches the look of a toggle whenever its value changes. InitListener connects OnValueChanged
 * to the Toggle on the same object; the handler then swaps knobs and captions, sets the icon and
 * slides the visible knob.
 */
#include "game/raceflow/AnimateToggle.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

void AnimateToggle::describe(engine::Fields& f) {
    f.field("icon", icon).field("icons", icons).field("imgOn", imgOn).field("imgOff", imgOff);
    f.field("txtOn", txtOn)
        .field("txtOff", txtOff)
        .field("moveTime", moveTime)
        .field("fromX", fromX)
        .field("toX", toX);
    f.method("InitListener", &AnimateToggle::InitListener);
}

void AnimateToggle::InitListener() {
    if (auto* toggle = getComponent<engine::ui::Toggle>())
        toggle->onValueChanged.addListener(this, &AnimateToggle::OnValueChanged);
    else
        engine::Log::error("AnimateToggle '" + sceneObject().name() + "': no toggle on the object");
}

void AnimateToggle::OnValueChanged(bool isOn) {
    auto showIf = [](auto& ref, bool on) {
        if (ref) ref->sceneObject().setActive(on);
    };
    showIf(imgOn, isOn);
    showIf(txtOn, isOn);
    showIf(imgOff, !isOn);
    showIf(txtOff, !isOn);
    // The knobs and captions have already switched by this point; with fewer than two icons only
    // the icon change and the slide are left out.
    if (icons.size() < 2) {
        engine::Log::error("AnimateToggle '" + sceneObject().name() + "': needs two icons");
        return;
    }
    engine::Ref<engine::ui::Image>& moving = isOn ? imgOn : imgOff;
    engine::Ref<engine::ui::Image>& other = isOn ? imgOff : imgOn;
    if (icon) icon->setSprite(icons[isOn ? 0 : 1]);
    if (!moving) return;
    // The knob just shown starts where the hidden one stands, so two images look like one sliding
    // knob: switching on puts imgOn at imgOff's position and moves it to toX.
    if (other) moving->transform().setPosition(other->transform().position());
    engine::Tween::anchorPosX(moving->rectTransform(), isOn ? toX : fromX, moveTime);
}
