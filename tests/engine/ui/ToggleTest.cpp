// Toggles raise their value-changed event only on a real change, and groups keep one member on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace uitest;

namespace {

// Members are built in declaration order: the screen size is set before the runtime exists, the
// host needs the runtime, and the canvas is made from it. The canvas uses constant pixel size, so
// the offsets and sizes below are not scaled to the screen.
struct Toggles {
    ScreenSize screen{1080, 1920};
    Runtime rt;
    HeadlessHost host{rt};
    Canvas* canvas = makeCanvas(rt, "Canvas", true);
    std::vector<std::string> events;

    Toggle* make(const std::string& name, bool on, vec2 at = {0, 0}) {
        ui::Image* img = makeImage(rt, canvas->transform(), name, at, {100, 100});
        auto* t = img->sceneObject().addComponent<Toggle>();
        t->setIsOnWithoutNotify(on);
        // The listener captures this, so the toggles record into the same fixture and it must stay
        // in place while they can fire. The starting value is set before listening begins, which
        // keeps set-up out of events.
        t->onValueChanged.addListener(
            [this, name](bool v) { events.push_back(name + (v ? ":on" : ":off")); });
        return t;
    }
};

}  // namespace

TEST(Toggle, EventsOnlyForARealChange) {
    Toggles k;
    Toggle* t = k.make("Music", false);
    ui::Image* check = makeImage(k.rt, t->transform(), "Check", {0, 0}, {50, 50});
    t->setGraphic(check);
    EXPECT_EQ(check->crossFadeAlpha(), 0);

    t->setIsOn(false);  // already off
    EXPECT_TRUE(k.events.empty());
    t->setIsOn(true);
    t->setIsOn(true);
    EXPECT_EQ(k.events, std::vector<std::string>{"Music:on"});
    EXPECT_EQ(check->crossFadeAlpha(), 1);

    // The silent setter skips only the event: the graphic still follows the state, so its alpha
    // drops to 0.
    t->setIsOnWithoutNotify(false);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(k.events.size(), 1u);
    EXPECT_EQ(check->crossFadeAlpha(), 0);

    // A click flips it; a non-interactable one ignores clicks.
    tap(k.rt, k.host, centreOf(RectTransform::of(t->sceneObject())));
    EXPECT_TRUE(t->isOn());
    t->setInteractable(false);
    tap(k.rt, k.host, centreOf(RectTransform::of(t->sceneObject())));
    EXPECT_TRUE(t->isOn());
    // One entry comes from setIsOn(true), the other from the first tap. The silent switch-off
    // between them left none.
    EXPECT_EQ(k.events, (std::vector<std::string>{"Music:on", "Music:on"}));
}

TEST(Toggle, GroupSwitchesTheOthersOffAndKeepsOneOn) {
    Toggles k;
    auto* group = k.canvas->sceneObject().addComponent<ToggleGroup>();
    Toggle* a = k.make("A", true, {-200, 0});
    Toggle* b = k.make("B", false, {0, 0});
    Toggle* c = k.make("C", false, {200, 0});
    for (Toggle* t : {a, b, c}) t->setGroup(group);
    k.host.runFrames(1);
    EXPECT_TRUE(k.events.empty());

    b->setIsOn(true);
    // The order matters here: the member being switched off reports before the one that was
    // switched on.
    EXPECT_EQ(k.events, (std::vector<std::string>{"A:off", "B:on"}));
    EXPECT_FALSE(a->isOn());

    // The last one on stays on when the group does not allow all off: no change, no event.
    k.events.clear();
    tap(k.rt, k.host, centreOf(RectTransform::of(b->sceneObject())));
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(k.events.empty());

    group->setAllowSwitchOff(true);
    b->setIsOn(false);
    EXPECT_EQ(k.events, std::vector<std::string>{"B:off"});
    EXPECT_FALSE(group->anyTogglesOn());

    // Silent changes inside a group stay silent for every member.
    k.events.clear();
    a->setIsOn(true);
    c->setIsOnWithoutNotify(true);
    // Switching C on silently still enforces one member on, so A goes off, but without an "A:off"
    // entry.
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(k.events, std::vector<std::string>{"A:on"});
}

TEST(Toggle, GroupStartsWithTheFirstMemberOnWhenNoneIs) {
    Toggles k;
    auto* group = k.canvas->sceneObject().addComponent<ToggleGroup>();
    Toggle* a = k.make("A", false);
    Toggle* b = k.make("B", false);
    a->setGroup(group);
    b->setGroup(group);
    k.host.runFrames(1);  // the group's first tick
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    // The group's own choice goes through the notifying path, so listeners hear about it as they
    // would a click.
    EXPECT_EQ(k.events, std::vector<std::string>{"A:on"});
}
