/*
 * Checks the label that floats over a racer, first through its two follow components and then on
 * the game's own racer templates. CanvasPlayerFollow puts its object at a world point, while
 * UIWorldSpace puts its object at that point's pixel position as the main camera sees it. The
 * tests build a small world, move the followed point, step whole frames and only then compare,
 * because the components act during a frame. The template tests reach into the finished hierarchy
 * by child path, so renaming a child in a template breaks them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerData.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/CanvasPlayerFollow.h"
#include "game/racer/RunnerFixture.h"
#include "game/racer/UIWorldSpace.h"
#include "support/FixturePath.h"

using engine::vec3;
using runner_test::RunnerWorld;

namespace {

// Moves its object along +Z in its per-frame tick, as racers do.
class Mover : public engine::Component {
public:
    // The step is one whole unit per frame, whatever the frame time, so the position after n
    // frames is exact: z = 10 becomes 13 after three.
    void onUpdate() override { transform().setPosition(transform().position() + vec3(0, 0, 1)); }
};

// No test hands the label this camera; the object is marked with the MainCamera tag instead. The
// world owns the object, so the returned pointer is good only while w lives.
engine::Camera* mainCamera(RunnerWorld& w, vec3 at) {
    engine::SceneObject* o = w.runtime.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition(at);
    return o->addComponent<engine::Camera>();
}

void expectNear(vec3 actual, vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// The head is a child 4.9 above the racer, so a racer at height 1 puts the label at 1 + 4.9 = 5.9.
// That shows the label follows the head's world position and not its local one.
TEST(CanvasPlayerFollow, StaysOnTheHeadPoint) {
    RunnerWorld w;
    engine::SceneObject* racer = w.runtime.createObject("Racer");
    engine::SceneObject* head = w.runtime.createObject("TopHead", &racer->transform());
    head->transform().setLocalPosition({0, 4.9f, 0});
    auto* follow = w.runtime.createObject("Label")->addComponent<CanvasPlayerFollow>();
    follow->TopHead = &head->transform();
    racer->transform().setPosition({3, 1, 20});
    w.frames(1);
    expectNear(follow->transform().position(), {3, 5.9f, 20});
    racer->transform().setPosition({-2, 0, 45});
    w.frames(1);
    expectNear(follow->transform().position(), {-2, 4.9f, 45});

    // Without a point the label keeps its last position instead of jumping to the origin.
    follow->TopHead = nullptr;
    w.frames(1);
    expectNear(follow->transform().position(), {-2, 4.9f, 45});
}

// The late tick sees where this frame's per-frame ticks left the point.
TEST(UIWorldSpace, TracksThePointAfterThisFramesMoves) {
    RunnerWorld w;
    // The pixel checks depend on this size: 540 wide puts the middle of the picture at x = 270.
    engine::Screen::setSize(540, 960);
    engine::Camera* camera = mainCamera(w, {0, 5, -10});
    engine::SceneObject* point = w.runtime.createObject("Head");
    point->transform().setPosition({1, 2, 10});
    point->addComponent<Mover>();
    auto* label = w.runtime.createObject("Label")->addComponent<UIWorldSpace>();
    label->attachTo = &point->transform();
    // The point ends at z = 13, 23 units ahead of the camera. A label placed before the last move
    // would be projected from 22 units and miss by far more than the 0.001 that expectNear allows.
    w.frames(3);
    const vec3 screen = camera->worldToScreenPoint(point->transform().position());
    expectNear(label->transform().position(), screen);
    EXPECT_GT(screen.z, 0);
    EXPECT_GT(screen.x, 270) << "right of the middle";
}

TEST(UIWorldSpace, CanHideItsElementBehindTheCamera) {
    RunnerWorld w;
    engine::Screen::setSize(540, 960);
    mainCamera(w, {0, 5, -10});
    engine::SceneObject* point = w.runtime.createObject("Head");
    point->transform().setPosition({0, 2, 10});
    engine::SceneObject* labelObject = w.runtime.createObject("Label");
    auto* label = labelObject->addComponent<UIWorldSpace>();
    label->attachTo = &point->transform();
    label->hideBehindCamera = true;
    engine::SceneObject* text = w.runtime.createObject("Name", &labelObject->transform());
    engine::SceneObject* off = w.runtime.createObject("Badge", &labelObject->transform());
    off->setActive(false);  // switched off by the scene: not this component's to show
    w.frames(1);
    EXPECT_TRUE(text->activeSelf());
    // The camera stands at z = -10 and looks along +Z, so -30 is 20 units behind it.
    point->transform().setPosition({0, 2, -30});
    w.frames(1);
    EXPECT_FALSE(text->activeSelf());
    point->transform().setPosition({0, 2, 30});
    w.frames(1);
    // Coming back shows just what the component hid itself. Switching on every child here would
    // also bring up Badge and fail the last check.
    EXPECT_TRUE(text->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

// Every racer carries its label, its head point and its finish camera.
TEST(RacerTemplate, CarriesTheOverheadLabelAndTheFinishCamera) {
    struct Case {
        // Names the racer in the failure trace as well as choosing what to instantiate.
        const char* templatePath;
        // Null marks the bot, whose name is drawn from a table and so can't be written here.
        const char* name;
        bool badge;
    };
    // The local racer's place is on the playing screen from the race start, so its badge is off.
    for (Case c : {Case{"templates/Racer", "You", false}, Case{"templates/Bot", nullptr, true}}) {
        SCOPED_TRACE(c.templatePath);
        RunnerWorld w;
        engine::SceneObject* racer = w.runtime.instantiate(c.templatePath, vec3(0, 0, 30));
        ASSERT_TRUE(racer);
        w.frames(1);
        engine::Transform* head = racer->transform().find("TopHead");
        ASSERT_TRUE(head);
        EXPECT_GT(head->position().y, 4.35f) << "above the capsule's top";

        engine::Transform* label = racer->transform().find("RacerLabel/Label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->sceneObject().getComponent<UIWorldSpace>()->attachTo.get(), head);
        auto* name =
            racer->transform().find("RacerLabel/Label/Name")->sceneObject().getComponent<engine::ui::Text>();
        if (c.name) {
            EXPECT_EQ(name->text(), c.name);
        } else {  // a bot shows the name its PlayerData drew from the bot-name table
            const std::vector<std::string>& table = racer->getComponent<PlayerData>()->botsNames;
            EXPECT_NE(std::find(table.begin(), table.end(), name->text()), table.end()) << name->text();
            EXPECT_EQ(name->text(), racer->getComponent<PlayerData>()->username);
        }
        EXPECT_EQ(racer->transform().find("RacerLabel/Label/PlaceBadge")->sceneObject().activeSelf(),
                  c.badge);

        auto* standings = racer->getComponent<HandleClassement>();
        ASSERT_TRUE(standings);
        ASSERT_TRUE(standings->classementText);
        // Comparing addresses proves that the standings write to the text inside this badge, not
        // to another Text that happens to read the same.
        EXPECT_EQ(&standings->classementText->sceneObject(),
                  &racer->transform().find("RacerLabel/Label/PlaceBadge/Place")->sceneObject());
        // The first argument is the place that gets shown; the second does not appear in the text.
        standings->setClassement(3, 6);
        EXPECT_EQ(standings->classementText->text(), "3");

        auto* control = racer->getComponent<PlayerControl>();
        ASSERT_TRUE(control->finishCamera);
        // The camera moves with the LookAt child but aims at the racer's root, so the two targets
        // are not interchangeable.
        EXPECT_EQ(control->finishCamera->follow(), racer->transform().find("LookAt"));
        EXPECT_EQ(control->finishCamera->lookAt(), &racer->transform());
        EXPECT_LT(control->finishCamera->priority(), 10) << "below the follow camera until the finish";
    }
}

// On the portrait screen the labels of the local racer and of a bot 14 ahead are on screen, above
// their racers, and their texts are large enough to read.
TEST(RacerTemplate, LabelsAreOnScreenAboveTheirRacers) {
    RunnerWorld w;
    // Set before the course loads, so that everything in it starts from the portrait size.
    engine::Screen::setSize(540, 960);
    w.loadCourse(testsupport::fixturePath("cameras/FinishCamera.json"));
    w.frames(30);
    engine::Camera* camera = engine::Camera::main(w.runtime);
    ASSERT_TRUE(camera);
    for (const char* racerName : {"Player", "Bot 1"}) {
        SCOPED_TRACE(racerName);
        engine::SceneObject* racer = w.runtime.find(racerName);
        engine::Transform* label = racer->transform().find("RacerLabel/Label");
        // The label's position is already in pixels, so it compares directly with the projected
        // feet below.
        const vec3 at = label->position();
        const vec3 feet = camera->worldToScreenPoint(racer->transform().position());
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, 540);
        EXPECT_GT(at.y, feet.y + 20) << "over the head, not over the feet";
        EXPECT_LT(at.y, 960);
        EXPECT_GT(at.z, 0);
        auto* name =
            racer->transform().find("RacerLabel/Label/Name")->sceneObject().getComponent<engine::ui::Text>();
        EXPECT_GE(name->fontSize(), 36)
            << "at the 1080-wide reference: 18 pixels or more on a 540-wide screen";
    }
}
