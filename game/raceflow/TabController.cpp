/*
 * Slides the pages of a tab bar in answer to its toggles. Creation pairs toggles with pages by
 * position and adds a listener to each toggle. A toggle going on then runs changeTab, which
 * announces the change, slides the pages and records the new one as open. SetActiveTabName works
 * on the toggles and moves no page itself.
 */
#include "game/raceflow/TabController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace {
constexpr float kOffscreenX = 1500;
constexpr float kSlideTime = 0.5f;

void setWorldX(engine::ui::RectTransform& page, float x) {
    engine::vec3 p = page.transform().position();
    page.transform().setPosition({x, p.y, p.z});
}

// Whether `o` is switched on all the way up to `top`. When the bar is created because its part of the
// menu was just switched on, the objects below it may not report themselves active yet.
bool activeUpTo(const engine::SceneObject& o, const engine::SceneObject& top) {
    // Stops before `top`, whose own switch is not looked at. Running out of parents without
    // meeting `top` ends the walk as well.
    for (const engine::Transform* t = &o.transform(); t && &t->sceneObject() != &top; t = t->parent())
        if (!t->sceneObject().activeSelf()) return false;
    return true;
}

engine::ui::RectTransform* rectOf(engine::SceneObject* page) {
    return page ? page->getComponent<engine::ui::RectTransform>() : nullptr;
}
}  // namespace

void TabController::describe(engine::Fields& f) {
    f.field("currentIndexOpen", currentIndexOpen)
        .field("isSwitchPanel", isSwitchPanel)
        .field("dataTable", dataTable);
    f.method("SetActiveTabName", &TabController::SetActiveTabName);
}

void TabController::onCreate() {
    // A switched-off tab takes no index: with tabs A, B (off) and C, C gets index 1 and so the
    // second page.
    for (engine::ui::Toggle* t : getComponentsInChildren<engine::ui::Toggle>(true))
        if (activeUpTo(t->sceneObject(), sceneObject())) toggles.emplace_back(t);
    for (size_t i = 0; i < toggles.size(); ++i) {
        engine::ui::Toggle* t = toggles[i].get();
        // With four toggles and three pages, index 3 gets no pair. The same holds for all toggles
        // when isSwitchPanel is off; hasPage is what tells such a tab apart later.
        if (dataTable && isSwitchPanel && int(i) < dataTable->transform().childCount())
            pairs.emplace_back(t, &dataTable->transform().child(int(i))->sceneObject());
        engine::Ref<engine::ui::Toggle> handle(t);
        int index = int(i);
        engine::Ref<TabController> self(this);
        // The listener may be called after the bar or toggle is gone: `self` is checked here, and
        // changeTab turns away a null toggle.
        t->onValueChanged.addListener([self, handle, index](bool value) {
            if (self) self->changeTab(value, handle.get(), index);
        });
    }
    if (toggles.empty() || !hasPage(toggles.front().get())) {
        engine::Log::error("TabController '" + sceneObject().name() +
                           "': needs tab toggles, the first with a page");
        return;
    }
    currentTab = pageOf(toggles.front().get());
    currentTabToggle = toggles.front();
}

bool TabController::hasPage(const engine::ui::Toggle* toggle) const {
    for (const auto& [t, page] : pairs)
        if (t.get() == toggle) return true;
    return false;
}

engine::SceneObject* TabController::pageOf(const engine::ui::Toggle* toggle) const {
    for (const auto& [t, page] : pairs)
        if (t.get() == toggle) return page.get();
    return nullptr;
}

void TabController::changeTab(bool value, engine::ui::Toggle* toggle, int index) {
    // A toggle going off is ignored, so a swap between two tabs slides the pages once.
    if (!value || !toggle) return;
    // Sent before currentTab moves on: a listener that asks currentPage() during the send still
    // gets the old page.
    OnChangeTab.Send(TabChangeEvent(&toggle->sceneObject()));
    if (hasPage(toggle)) {
        engine::ui::RectTransform* next = rectOf(pageOf(toggle));
        // Choosing the page that is already open leaves `open` null. Hiding it too would end by
        // switching off the page just shown.
        engine::ui::RectTransform* open =
            currentTab.get() != pageOf(toggle) ? rectOf(currentTab.get()) : nullptr;
        // With index 1 open, tab 0 enters from the left, and tab 2 from the right. An equal index
        // counts as standing to the right.
        if (index < currentIndexOpen) {
            if (next) ShowToRight(*next);
            if (open) HideToRight(*open);
        } else {
            if (next) ShowToLeft(*next);
            if (open) HideToLeft(*open);
        }
    }
    currentIndexOpen = index;
    if (!hasPage(toggle)) {
        engine::Log::error("TabController '" + sceneObject().name() + "': tab '" +
                           toggle->sceneObject().name() + "' has no page");
        return;
    }
    currentTab = pageOf(toggle);
    currentTabToggle = toggle;
}

void TabController::SetActiveTabName(const std::string& tabName) {
    for (const auto& t : toggles)
        if (t && t->sceneObject().name() == tabName) t->setIsOn(true);
}

engine::ui::Toggle* TabController::GetActiveTab() const {
    for (const auto& t : toggles)
        if (t && t->isOn()) return t.get();
    return nullptr;
}

std::string TabController::GetActiveTabName() const {
    engine::ui::Toggle* t = GetActiveTab();
    return t ? t->sceneObject().name() : "ALL";
}

void TabController::ShowToLeft(engine::ui::RectTransform& page) {
    // Earlier moves are finished before the page is switched on, because a hide ends by switching
    // its page off.
    engine::Tween::completeAll(page);
    page.sceneObject().setActive(true);
    setWorldX(page, kOffscreenX);
    engine::Tween::anchorPosX(page, 0, kSlideTime);
}

void TabController::ShowToRight(engine::ui::RectTransform& page) {
    engine::Tween::completeAll(page);
    page.sceneObject().setActive(true);
    setWorldX(page, -kOffscreenX);
    engine::Tween::anchorPosX(page, 0, kSlideTime);
}

void TabController::HideToLeft(engine::ui::RectTransform& page) {
    engine::Tween::completeAll(page);
    engine::Ref<engine::SceneObject> object(&page.sceneObject());
    // The page stays active while it slides and is switched off at the end. It may be destroyed in
    // the meantime, hence the check on `object`.
    engine::Tween::anchorPosX(page, -kOffscreenX, kSlideTime).onComplete([object] {
        if (object) object->setActive(false);
    });
}

void TabController::HideToRight(engine::ui::RectTransform& page) {
    engine::Tween::completeAll(page);
    engine::Ref<engine::SceneObject> object(&page.sceneObject());
    engine::Tween::anchorPosX(page, kOffscreenX, kSlideTime).onComplete([object] {
        if (object) object->setActive(false);
    });
}
