/*
 * Keeps a toggle's state, its check mark and its group in step. Changes from clicks and code go
 * through set, which lets an active group switch the others off or refuse the change before the
 * event is raised. Group membership follows enabling and disabling.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::set(bool on, bool notify) {
    // Also ends the recursion when a group switches off members that are already off.
    if (isOn_ == on) return;
    // Stored before the group is asked, since anyTogglesOn reads it: switching the last one off
    // finds none on, and the state is put back.
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that needs one stays on.
        if (isOn_ || (!g->anyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->notifyToggleOn(*this, notify);
        }
    }
    updateVisualState();
    // A refused switch-off leaves isOn_ different from `on`, so no event is raised.
    if (notify && isOn_ == on) onValueChanged.invoke(isOn_);
}

Graphic* Toggle::graphic() const {
    return graphic_.get();
}

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    updateVisualState();
}

ToggleGroup* Toggle::group() const {
    return group_.get();
}

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->unregisterToggle(*this);
    group_ = group;
    if (group && isActiveAndEnabled()) {
        // Registering comes first: the others may only switch off if the group already counts this
        // toggle as on.
        group->registerToggle(*this);
        if (isOn_) group->notifyToggleOn(*this);
    }
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !interactable()) return;
    setIsOn(!isOn_);
}

void Toggle::updateVisualState() {
    Selectable::updateVisualState();
    if (Graphic* g = graphic_.get()) g->setCrossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::describe(Fields& f) {
    Selectable::describe(f);
    f.field("isOn", isOn_).field("graphic", graphic_).field("group", group_);
    f.field("onValueChanged", onValueChanged.persistentCalls());
    f.method("setIsOn", &Toggle::setIsOn);
}

void Toggle::onCreate() {
    Selectable::onCreate();
    for (const auto& call : onValueChanged.persistentCalls()) {
        std::string error;
        // The 1 matches the single bool the event passes.
        if (!call.validate(1, error)) Log::warning("Toggle '" + name() + "' onValueChanged: " + error);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = group_.get()) {
        g->registerToggle(*this);
        if (isOn_) g->notifyToggleOn(*this);
    }
    updateVisualState();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = group_.get()) g->unregisterToggle(*this);
}

}  // namespace engine::ui
