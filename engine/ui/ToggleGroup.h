#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class Toggle;

// Makes its member toggles exclusive: at most one is on, and with allowSwitchOff false exactly one
// (the first member is switched on when the group starts with none on).
//
// Scene fields: "allowSwitchOff" (false).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    // Members that are active and enabled, in the order they joined.
    std::vector<Toggle*> toggles() const;
    std::vector<Toggle*> activeToggles() const;
    bool anyTogglesOn() const;
    void setAllTogglesOff(bool notify = true);
    // Switches every other member off; called by a member that was switched on.
    void notifyToggleOn(Toggle& toggle, bool notify = true);

    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    // Enforces the group's rule on the current members.
    void ensureValidState();

    void describe(Fields& f) override;
    void onStart() override;

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> members_;
};

}  // namespace engine::ui
