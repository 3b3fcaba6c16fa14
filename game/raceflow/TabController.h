#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/framework/Message.h"

namespace engine::ui {
class RectTransform;
class Toggle;
}  // namespace engine::ui

// A tab bar: the i-th tab toggle below it opens the i-th child page of `dataTable`, sliding the new
// page in (from the right when it stands to the right of the open one, else from the left) and the
// open page out the other way. The pages and the toggles are collected when the bar is created; the
// first toggle's page counts as open from then on.
class TabController : public engine::Component {
public:
    struct TabChangeEvent {
        explicit TabChangeEvent(engine::SceneObject* tab) : tab(tab) {}
        engine::Ref<engine::SceneObject> tab;
    };

    int currentIndexOpen = 0;
    bool isSwitchPanel = true;
    Generic::Message<TabChangeEvent> OnChangeTab;

    // Switches on every tab toggle whose object has this name.
    void SetActiveTabName(const std::string& tabName);
    // The name of the first tab toggle that is on, or "ALL".
    std::string GetActiveTabName() const;
    engine::ui::Toggle* GetActiveTab() const;

    engine::SceneObject* currentPage() const { return currentTab.get(); }

    // The page slides; each first completes any move still running on the page.
    static void ShowToLeft(engine::ui::RectTransform& page);
    static void ShowToRight(engine::ui::RectTransform& page);
    static void HideToLeft(engine::ui::RectTransform& page);
    static void HideToRight(engine::ui::RectTransform& page);

    void describe(engine::Fields& f) override;
    void onCreate() override;

private:
    void changeTab(bool value, engine::ui::Toggle* toggle, int index);
    engine::SceneObject* pageOf(const engine::ui::Toggle* toggle) const;
    bool hasPage(const engine::ui::Toggle* toggle) const;

    engine::Ref<engine::SceneObject> currentTab;
    engine::Ref<engine::ui::Toggle> currentTabToggle;
    engine::Ref<engine::SceneObject> dataTable;
    std::vector<std::pair<engine::Ref<engine::ui::Toggle>, engine::Ref<engine::SceneObject>>> pairs;
    std::vector<engine::Ref<engine::ui::Toggle>> toggles;
};
