// The tab pages, flying panels, sliding switches, responsive grid and the inactive-element filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/core/FieldCodecs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteGenerator.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/raceflow/AnimatePanel.h"
#include "game/raceflow/AnimateToggle.h"
#include "game/raceflow/IgnoreUiRaycastWhenInactive.h"
#include "game/raceflow/ResponesiveGridLayout.h"
#include "game/raceflow/TabController.h"
#include "support/FixturePath.h"

using namespace raceflow_test;
using engine::ui::RectTransform;
using engine::ui::Toggle;

namespace {

// Loads the widget scene, runs one frame and only then subscribes, so sent holds just the changes
// a test causes. The listener captures this, so the object must stay where it was built while the
// tab bar can still send.
struct Tabs : Game {
    Tabs() {
        std::string error;
        // A constructor cannot use the fatal ASSERT macros, which return from the function, so a
        // failed load is thrown and ends the test that way.
        if (!rt.loadSceneNow(testsupport::fixturePath("level/Widgets.json"), error))
            throw std::runtime_error(error);
        host.runFrames(1);
        bar = component<TabController>("Canvas/TabBar");
        bar->OnChangeTab.AddListener(Generic::Message<TabController::TabChangeEvent>::Callback::lambda(
            [this](TabController::TabChangeEvent e) { sent.push_back(e.tab ? e.tab->name() : "<none>"); }));
    }
    Toggle* tab(const std::string& name) { return component<Toggle>("Canvas/TabBar/" + name); }
    RectTransform* page(const std::string& name) {
        return component<RectTransform>("Canvas/Pages/Page " + name);
    }
    float worldX(const std::string& name) { return page(name)->transform().position().x; }

    TabController* bar = nullptr;
    std::vector<std::string> sent;
};

}  // namespace

// The event, the open index and the new page's start position change inside setIsOn(); the slide
// itself runs over the following frames. Pages travel 1500 units, and the sign of the start
// depends on whether the new tab lies right or left of the open one.
TEST(TabController, ATabToTheRightSlidesInFromTheRightAndTheOpenPageOutToTheLeft) {
    Tabs t;
    EXPECT_EQ(t.bar->currentPage(), t.find("Canvas/Pages/Page A"));
    t.tab("C")->setIsOn(true);
    // Switching to C reports only C; no extra event is sent for the page that closes.
    EXPECT_EQ(t.sent, std::vector<std::string>{"C"});
    EXPECT_TRUE(t.page("C")->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(t.worldX("C"), 1500);
    EXPECT_EQ(t.bar->currentIndexOpen, 2);
    EXPECT_EQ(t.bar->currentPage(), t.find("Canvas/Pages/Page C"));
    // A quarter of a second falls inside the slide: A has moved out past -100 while C has not yet
    // reached 0.
    t.host.runSeconds(0.25);
    EXPECT_LT(t.page("A")->anchoredPosition().x, -100);
    EXPECT_GT(t.page("C")->anchoredPosition().x, 0);
    // By 0.55 seconds in total the slide has ended, and the page that left is switched off as well
    // as moved out of view.
    t.host.runSeconds(0.3);
    EXPECT_FLOAT_EQ(t.page("C")->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(t.page("A")->anchoredPosition().x, -1500);
    EXPECT_FALSE(t.page("A")->sceneObject().activeSelf());

    // Back to the left: the new page comes from the left and the open one leaves to the right.
    t.tab("A")->setIsOn(true);
    EXPECT_FLOAT_EQ(t.worldX("A"), -1500);
    t.host.runSeconds(0.55);
    EXPECT_FLOAT_EQ(t.page("A")->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(t.page("C")->anchoredPosition().x, 1500);
    EXPECT_FALSE(t.page("C")->sceneObject().activeSelf());
    EXPECT_EQ(t.sent, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(t.bar->currentIndexOpen, 0);
}

// The chosen page is also the open one, so a normal change would slide it out and switch it off at
// the end. It has to start at 1500, as for a tab to the right, come back to 0 and stay active.
TEST(TabController, ChoosingTheOpenTabReplaysItsSlideInOnly) {
    Tabs t;
    t.tab("A")->setIsOn(true);  // page A counts as open from the start
    EXPECT_EQ(t.sent, std::vector<std::string>{"A"});
    EXPECT_FLOAT_EQ(t.worldX("A"), 1500);
    EXPECT_FALSE(t.page("B")->sceneObject().activeSelf());
    t.host.runSeconds(0.55);
    EXPECT_FLOAT_EQ(t.page("A")->anchoredPosition().x, 0);
    EXPECT_TRUE(t.page("A")->sceneObject().activeSelf());
}

TEST(TabController, ANewChoiceFinishesTheRunningSlideFirst) {
    Tabs t;
    t.tab("B")->setIsOn(true);
    t.host.runSeconds(0.2);
    // Makes sure B is still under way; if its slide had already ended, the check for 0 after the
    // next choice would prove nothing.
    ASSERT_GT(t.page("B")->anchoredPosition().x, 1);
    t.tab("C")->setIsOn(true);
    // B's slide-in was completed at once; its slide-out starts from 0.
    EXPECT_FLOAT_EQ(t.page("B")->anchoredPosition().x, 0);
    t.host.runSeconds(0.55);
    EXPECT_FALSE(t.page("B")->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(t.page("C")->anchoredPosition().x, 0);
}

// With no tab chosen the name reads "ALL" while the tab pointer is null, so callers have to handle
// the two differently. Setting a name that no tab has leaves the earlier choice in place.
TEST(TabController, TheActiveTabIsReadAndSetByName) {
    Tabs t;
    EXPECT_EQ(t.bar->GetActiveTabName(), "ALL");
    EXPECT_EQ(t.bar->GetActiveTab(), nullptr);
    t.bar->SetActiveTabName("B");
    EXPECT_EQ(t.bar->GetActiveTabName(), "B");
    EXPECT_EQ(t.bar->GetActiveTab(), t.tab("B"));
    t.bar->SetActiveTabName("nothing");
    EXPECT_EQ(t.bar->GetActiveTabName(), "B");
}

TEST(AnimatePanel, ShowFliesThePartsInAndHideSwitchesOffAtOnce) {
    Game g;
    engine::SceneObject* root = g.rt.createObject("Canvas");
    root->addComponent<engine::ui::Canvas>()->setScaleMode(engine::ui::Canvas::ScaleMode::ConstantPixelSize);
    engine::SceneObject* container = g.rt.createObject("Container", &root->transform());
    engine::SceneObject* card = g.rt.createObject("Card", &container->transform());
    RectTransform& rect = RectTransform::of(*card);
    // The container starts switched off, so the check after Show() proves that Show() switched it
    // on.
    container->setActive(false);
    auto* panel = root->addComponent<AnimatePanel>();
    panel->container = container;
    // The part flies from (0, -900) to (40, 20) in 0.4 seconds. Only x and y show up in the
    // anchored position, so the z of 5 has no part in the checks.
    panel->datas.push_back({card, {0, -900, 5}, {40, 20, 0}, 0.4f});

    panel->Show();
    EXPECT_TRUE(container->activeSelf());
    EXPECT_EQ(rect.anchoredPosition(), engine::vec2(0, -900));
    // 0.45 seconds is just past the part's 0.4, so the card must stand exactly on its target.
    g.host.runSeconds(0.45);
    EXPECT_EQ(rect.anchoredPosition(), engine::vec2(40, 20));

    panel->Hide();
    EXPECT_FALSE(container->activeSelf());
    // The card travels back even though its container is already inactive. After 0.2 of the 0.4
    // seconds it must lie strictly between -900 and 20, which also leaves a running move for the
    // next Show() to finish.
    g.host.runSeconds(0.2);
    EXPECT_GT(rect.anchoredPosition().y, -900);
    EXPECT_LT(rect.anchoredPosition().y, 20);
    // Showing again mid-way completes the move back first, then starts from fromPosition.
    panel->Show();
    EXPECT_EQ(rect.anchoredPosition(), engine::vec2(0, -900));
}

// Builds the switch by hand, with the on knob resting at 64 and the off knob at -64. Each change
// shows the knob and text of the new state and slides that knob from the other side, so the two
// separate images look like one moving knob.
TEST(AnimateToggle, TheSwitchShowsItsStateAndSlidesTheKnob) {
    Game g;
    engine::SceneObject* root = g.rt.createObject("Canvas");
    root->addComponent<engine::ui::Canvas>()->setScaleMode(engine::ui::Canvas::ScaleMode::ConstantPixelSize);
    engine::SceneObject* sw = g.rt.createObject("Switch", &root->transform());
    RectTransform::of(*sw).setSizeDelta({250, 120});
    sw->addComponent<engine::ui::Image>();
    auto* toggle = sw->addComponent<Toggle>();
    auto* look = sw->addComponent<AnimateToggle>();
    auto part = [&](const char* name, float x) {
        engine::SceneObject* o = g.rt.createObject(name, &sw->transform());
        RectTransform::of(*o).setAnchoredPosition({x, 0});
        return o;
    };
    look->icon = part("Icon", -200)->addComponent<engine::ui::Image>();
    look->imgOn = part("KnobOn", 64)->addComponent<engine::ui::Image>();
    look->imgOff = part("KnobOff", -64)->addComponent<engine::ui::Image>();
    look->txtOn = part("On", -40)->addComponent<engine::ui::Text>();
    look->txtOff = part("Off", 40)->addComponent<engine::ui::Text>();
    auto on = engine::ui::SpriteGenerator::byPath("ui/Check"),
         off = engine::ui::SpriteGenerator::byPath("ui/Ring");
    // The first icon is for on and the second for off, as the sprite checks below expect.
    look->icons = {on, off};
    look->fromX = -64;
    look->toX = 64;

    toggle->setIsOn(false);  // not connected yet: the look stays
    EXPECT_TRUE(look->imgOn->sceneObject().activeSelf());
    // The look follows the toggle only from this call on. The toggle was set to off before it, so
    // the next setIsOn(true) is a real change.
    look->InitListener();
    toggle->setIsOn(true);
    // Lets the slide towards on finish, so that the next change starts from a knob at rest.
    g.host.runSeconds(0.25);
    toggle->setIsOn(false);
    EXPECT_FALSE(look->imgOn->sceneObject().activeSelf());
    EXPECT_FALSE(look->txtOn->sceneObject().activeSelf());
    EXPECT_TRUE(look->imgOff->sceneObject().activeSelf());
    EXPECT_TRUE(look->txtOff->sceneObject().activeSelf());
    EXPECT_EQ(look->icon->sprite(), off);
    // The off knob starts where the on knob stood and slides to fromX.
    EXPECT_FLOAT_EQ(look->imgOff->rectTransform().anchoredPosition().x, 64);
    g.host.runSeconds(0.25);
    EXPECT_FLOAT_EQ(look->imgOff->rectTransform().anchoredPosition().x, -64);

    toggle->setIsOn(true);
    EXPECT_EQ(look->icon->sprite(), on);
    EXPECT_FLOAT_EQ(look->imgOn->rectTransform().anchoredPosition().x, -64);
    g.host.runSeconds(0.25);
    EXPECT_FLOAT_EQ(look->imgOn->rectTransform().anchoredPosition().x, 64);
}

// The ratio is height over width, and two neighbouring entries form a range that takes the column
// count of its second entry. 1920 / 1080 is about 1.78, between 1.5 and 2.0, so the first case
// gives 4.
TEST(ResponesiveGridLayout, TheScreenRatioPicksTheColumns) {
    using Data = ResponesiveGridLayout::Data;
    struct Case {
        int w, h;
        std::vector<Data> datas;
        int columns;
    };
    // 2340 / 1080 is about 2.17 and falls between 2.0 and 2.5, giving 5; 2400 / 1080 is about
    // 2.22, above the last ratio, so the 2 passed in stays. In the unordered list 1.78 fits both
    // 1.5 to 2.0 and 1.0 to 1.9, and the later range gives 7.
    const Case cases[] = {
        {1080, 1920, {{1.5f, 3}, {2.0f, 4}}, 4},
        {1080, 1920, {{1.8f, 3}, {2.0f, 4}}, 2},  // at or below the first ratio: as set
        {1080, 2400, {{1.5f, 3}, {2.0f, 4}}, 2},  // above the last: as set
        {1080, 2340, {{1.5f, 3}, {2.0f, 4}, {2.5f, 5}}, 5},
        {1080, 1920, {{1.5f, 3}, {2.0f, 4}, {1.0f, 6}, {1.9f, 7}}, 7},  // out of order: the last match wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ResponesiveGridLayout::columnsFor(c.datas, c.w, c.h, 2), c.columns);
    }

    Game g;
    engine::Screen::setSize(1080, 1920);
    engine::SceneObject* o = g.rt.createObject("Grid");
    // The object stays inactive until the component has its data and its grid reference, so its
    // start-up work does not run on half-filled fields.
    o->setActive(false);
    auto* grid = o->addComponent<engine::ui::GridLayout>();
    grid->setConstraintCount(2);
    auto* responsive = o->addComponent<ResponesiveGridLayout>();
    responsive->datas = {{1.5f, 3}, {2.0f, 4}};
    // The grid reference is filled in through the field reader, as scene data would do it, by the
    // name of the object that holds the GridLayout.
    engine::json scene = {{"grid", "Grid"}};
    engine::Fields f = engine::Fields::reader(scene, responsive, nullptr);
    responsive->describe(f);
    o->setActive(true);
    EXPECT_EQ(grid->constraintCount(), 4);
    EXPECT_TRUE(engine::Log::contains("Screen size: 1080:1920--1.77777777777778"));
    // The screen size is set through a static call and not through the Game object, so it is put
    // back by hand for what runs next.
    engine::Screen::setSize(540, 960);
}

TEST(IgnoreUiRaycastWhenInactive, OnlyAnActiveElementTakesTouches) {
    Game g;
    engine::SceneObject* parent = g.rt.createObject("Parent");
    engine::SceneObject* o = g.rt.createObject("Element", &parent->transform());
    auto* filter = o->addComponent<IgnoreUiRaycastWhenInactive>();
    EXPECT_TRUE(filter->IsRaycastLocationValid({1, 1}, nullptr));
    // Only the parent is switched off; the element's own flag stays on. The filter therefore has
    // to look at the whole chain of parents.
    parent->setActive(false);
    EXPECT_FALSE(filter->IsRaycastLocationValid({1, 1}, nullptr));
    // This is a separate method whose name differs only in its first letter, and it has to give
    // the same answer.
    EXPECT_FALSE(filter->isRaycastLocationValid({1, 1}));
}
