/*
 * Holds the membership list and enforces exclusivity by calling back into Toggle::set, which in
 * turn asks the group whether a toggle may go off. Queries skip members that are inactive,
 * disabled or destroyed.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : members_)
        if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::anyTogglesOn() const {
    return !activeToggles().empty();
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff_;
    // Lifted for the loop, because otherwise the last toggle would switch itself back on.
    allowSwitchOff_ = true;
    for (Toggle* t : toggles()) t->set(false, notify);
    allowSwitchOff_ = keep;
}

void ToggleGroup::notifyToggleOn(Toggle& toggle, bool notify) {
    // `toggle` must already be on and registered, or the last of the others would refuse to go
    // off.
    for (Toggle* t : toggles())
        if (t != &toggle) t->set(false, notify);
}

void ToggleGroup::registerToggle(Toggle& toggle) {
    std::erase_if(members_, [](const Ref<Toggle>& r) { return !r; });
    for (const auto& r : members_)
        if (r.get() == &toggle) return;
    members_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    std::erase_if(members_, [&toggle](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

void ToggleGroup::ensureValidState() {
    auto all = toggles();
    if (!allowSwitchOff_ && !anyTogglesOn() && !all.empty()) {
        // Set directly, as there is no other member to switch off.
        all.front()->isOn_ = true;
        all.front()->updateVisualState();
        all.front()->onValueChanged.invoke(true);
    }
    auto on = activeToggles();
    // The earliest member to join keeps its state; starting at 1 also covers an empty list.
    for (size_t i = 1; i < on.size(); ++i) on[i]->set(false, true);
}

void ToggleGroup::describe(Fields& f) {
    f.field("allowSwitchOff", allowSwitchOff_);
}

void ToggleGroup::onStart() {
    ensureValidState();
}

}  // namespace engine::ui
