// Overhead labels laid out on the screen: the real label and enemy templates under a real camera.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/fight/EnemyController.h"
#include "game/fight/OverheadLabelLayout.h"
#include "game/fight/PointController.h"
#include "game/racer/UIWorldSpace.h"
#include "tests/game/fight/FightFixture.h"

using namespace fight_test;
using engine::vec3;

namespace {

// The two values the layout is checked by. A scale of 0 stands for a label that is not shown.
struct Shown {
    engine::vec2 place;
    float scale;
};

// Where the layout put a label's first child, and at what size.
Shown shownOf(UIWorldSpace& label) {
    engine::Transform* child = label.transform().child(0);
    auto* rect = child->sceneObject().getComponent<engine::ui::RectTransform>();
    // The x scale stands for the size as a whole; y and z are not looked at.
    return {rect->anchoredPosition(), child->localScale().x};
}

// Makes a bare point in the world and a label from the template that follows it, so a label can be
// placed without a racer. The world owns both objects.
UIWorldSpace* racerLabel(FightWorld& w, const vec3& at) {
    engine::SceneObject* point = w.runtime.createObject("Head");
    point->transform().setPosition(at);
    engine::SceneObject* label = w.runtime.instantiate("templates/RacerLabel");
    auto* element = label->transform().find("Label")->sceneObject().getComponent<UIWorldSpace>();
    element->attachTo = &point->transform();
    return element;
}

// Two labels at nearly the same place on the screen must be stacked, while a distant one off to
// the side shrinks but is not moved.
TEST(OverheadLabelLayout, LabelsOverOneSpotStackAndFarOnesShrink) {
    FightWorld w;
    engine::Screen::setSize(540, 960);
    engine::SceneObject* cam = w.runtime.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    w.runtime.createObject("Labels")->addComponent<OverheadLabelLayout>();
    // The first two points share x and y and differ by one unit in depth, so they project almost
    // onto each other. The third is 8 to the side and 120 away, clear of both.
    UIWorldSpace* nearer = racerLabel(w, vec3(0, 2, 16));
    UIWorldSpace* behind = racerLabel(w, vec3(0, 2, 17));
    UIWorldSpace* far = racerLabel(w, vec3(8, 2, 120));
    w.frames(2);

    const Shown a = shownOf(*nearer), b = shownOf(*behind), c = shownOf(*far);
    EXPECT_NEAR(a.scale, 1, 0.01);
    // The label behind sits on top of the nearer one, the whole height of a label (150) higher.
    EXPECT_GE(b.place.y - a.place.y, 150 * b.scale);
    EXPECT_LT(c.scale, 0.6f);
    EXPECT_FLOAT_EQ(c.place.y, 0);
}

TEST(OverheadLabelLayout, AnEnemyThatIsDownOrSwitchedOffHasNoLabel) {
    FightWorld w;
    engine::Screen::setSize(540, 960);
    engine::SceneObject* cam = w.runtime.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    w.runtime.createObject("Labels")->addComponent<OverheadLabelLayout>();
    // Enemies stand in a row 40 units ahead and 6 apart, so the three differ in state and not in
    // distance along z.
    auto enemy = [&](float x) {
        engine::SceneObject* e = w.runtime.instantiate("templates/fight/Enemy", vec3(x, 0, 40));
        return e->getComponent<EnemyController>();
    };
    EnemyController* up = enemy(-6);
    EnemyController* down = enemy(0);
    EnemyController* off = enemy(6);
    w.frames(1);
    // The finish row takes the labels off the enemies.
    for (EnemyController* e : {up, down, off})
        e->getComponent<PointController>()->pointContainer->transform().setParent(nullptr);
    // With its label detached, an enemy that is switched off no longer switches the label off
    // along with it. The layout has to hide it by looking at the enemy's state.
    down->currentHP = 0;
    off->sceneObject().setActive(false);
    w.frames(2);

    // Goes through the point controller's reference, because a detached label cannot be found
    // among the enemy's children.
    auto labelOf = [](EnemyController* e) {
        return e->getComponent<PointController>()->pointContainer->getComponentInChildren<UIWorldSpace>();
    };
    EXPECT_GT(shownOf(*labelOf(up)).scale, 0);
    EXPECT_FLOAT_EQ(shownOf(*labelOf(down)).scale, 0);
    EXPECT_FLOAT_EQ(shownOf(*labelOf(off)).scale, 0);
}

}  // namespace
