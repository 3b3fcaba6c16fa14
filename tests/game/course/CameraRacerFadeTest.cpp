// The main camera's fade of racers that would cover the local runner: real racer templates, real
// renderers, a real camera.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/racer/CameraRacerFade.h"
#include "game/racer/RacerView.h"
#include "tests/game/course/CourseFixture.h"

namespace {

using engine::vec3;

// The main camera behind and above a runner at z 20, as the follow camera holds it.
engine::Camera* followCamera(course_test::CourseWorld& w) {
    engine::SceneObject* cam = w.runtime.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(vec3(0, 7, 9));
    cam->transform().lookAt(vec3(0, 2.5f, 20));
    return cam->addComponent<engine::Camera>();
}

bool allSeeThrough(engine::SceneObject& racer) {
    for (engine::Renderer* r : racer.getComponentsInChildren<engine::Renderer>())
        for (const auto& m : r->sharedMaterials())
            if (!m || !m->transparent()) return false;
    return true;
}

TEST(CameraRacerFade, ARacerBetweenTheCameraAndTheRunnerFadesAndComesBackWhenItMovesAway) {
    course_test::CourseWorld w;
    engine::Screen::setSize(540, 960);
    PlayerControl* local = w.racer("templates/Racer", vec3(0, 0, 20));
    PlayerControl* bot = w.racer("templates/Bot", vec3(0, 0, 17));
    PlayerControl* ahead = w.racer("templates/Bot", vec3(1, 0, 40));
    engine::Camera* camera = followCamera(w);
    engine::SceneObject* cam = &camera->sceneObject();
    w.frames(1);
    const auto before = bot->getComponentInChildren<engine::Renderer>()->sharedMaterials();
    const std::vector<engine::SceneObject*> all = {&local->sceneObject(), &bot->sceneObject(),
                                                   &ahead->sceneObject()};
    EXPECT_FALSE(RacerView::seen(*camera, local->sceneObject(), all)) << "the bot covers the runner";

    auto* fade = cam->addComponent<CameraRacerFade>();
    w.frames(2);
    EXPECT_TRUE(fade->isFaded(bot->sceneObject()));
    EXPECT_TRUE(allSeeThrough(bot->sceneObject()));
    EXPECT_FALSE(fade->isFaded(ahead->sceneObject())) << "behind the runner it covers nothing";
    EXPECT_FALSE(fade->isFaded(local->sceneObject()));
    EXPECT_TRUE(RacerView::seen(*camera, local->sceneObject(), all));

    bot->transform().setPosition(vec3(-30, 0, 17));
    w.frames(2);
    EXPECT_FALSE(fade->isFaded(bot->sceneObject()));
    EXPECT_EQ(bot->getComponentInChildren<engine::Renderer>()->sharedMaterials(), before);
}

// What the fade decides, worked out from every renderer's own box as the camera sees it: a racer is
// faded when the box of all its renderers overlaps the runner's box, widened by the margin, nearer
// the camera than the runner's centre.
bool coversByEveryRenderer(const engine::Camera& camera, const CameraRacerFade& fade,
                           engine::SceneObject& local, engine::SceneObject& other) {
    RacerView::ScreenBox target = RacerView::boxOf(camera, local, false);
    target.min -= engine::vec2(fade.margin);
    target.max += engine::vec2(fade.margin);
    const float depth = camera.worldToViewportPoint(RacerView::centreOf(local)).z;
    const RacerView::ScreenBox box = RacerView::boxOf(camera, other, false);
    return box.overlaps(target) && box.nearDepth < depth;
}

// Bots set in front of, beside, around and behind the camera, near and far from the runner: each is
// faded exactly when its renderers' own boxes say it covers the runner, arrangement after arrangement
// (a bot's renderers are gathered once and kept while its hierarchy stays as it was).
TEST(CameraRacerFade, FadesExactlyTheRacersWhoseRenderersCoverTheRunner) {
    struct Arrangement {
        const char* what;
        std::vector<vec3> bots;
        std::vector<int> expectFaded;  // the bots plainly over the runner
        std::vector<int> expectClear;  // the bots plainly away from it
    };
    const std::vector<Arrangement> arrangements = {
        {"between the camera and the runner, ahead of it, far aside",
         {{0, 0, 17}, {1, 0, 40}, {-30, 0, 17}, {0, 0, 30}},
         {0},
         {1, 2, 3}},
        {"beside the camera, behind it, around it",
         {{3, 5, 9}, {0, 0, 2}, {0, 5, 9.3f}, {-2.5f, 6, 10}},
         {},
         {1}},
        {"beside the runner, a little nearer and a little farther",
         {{1.5f, 0, 19}, {-1.5f, 0, 21}, {2.5f, 0, 15}, {-4, 0, 18}},
         {},
         {}},
        {"near the camera on the line to the runner, and off to the side of that line",
         {{0, 3, 12}, {6, 3, 12}, {0, 0, 19.2f}, {-8, 0, 14}},
         {0},
         {}},
        {"all behind the runner's back, on the screen's edges",
         {{5, 0, 25}, {-5, 0, 25}, {0, 4, 24}, {0, 0, 60}},
         {},
         {0, 1, 3}},
    };
    course_test::CourseWorld w;
    engine::Screen::setSize(540, 960);
    PlayerControl* local = w.racer("templates/Racer", vec3(0, 0, 20));
    std::vector<PlayerControl*> bots;
    for (int i = 0; i < 4; ++i) bots.push_back(w.racer("templates/Bot", vec3(-30 - 3 * i, 0, 17)));
    engine::Camera* camera = followCamera(w);
    engine::SceneObject* cam = &camera->sceneObject();
    auto* fade = cam->addComponent<CameraRacerFade>();
    w.frames(1);

    int fadedSeen = 0, clearSeen = 0;
    for (const Arrangement& a : arrangements) {
        for (size_t i = 0; i < bots.size(); ++i) bots[i]->transform().setPosition(a.bots[i]);
        w.frames(2);
        for (size_t i = 0; i < bots.size(); ++i) {
            engine::SceneObject& bot = bots[i]->sceneObject();
            const bool expected = coversByEveryRenderer(*camera, *fade, local->sceneObject(), bot);
            EXPECT_EQ(fade->isFaded(bot), expected) << a.what << ", bot " << i;
            (expected ? fadedSeen : clearSeen)++;
        }
        for (int i : a.expectFaded)
            EXPECT_TRUE(fade->isFaded(bots[i]->sceneObject())) << a.what << ", bot " << i;
        for (int i : a.expectClear)
            EXPECT_FALSE(fade->isFaded(bots[i]->sceneObject())) << a.what << ", bot " << i;
    }
    EXPECT_GE(fadedSeen, 3);
    EXPECT_GE(clearSeen, 3);
}

// A renderer that joins a racer counts from the next frame on and stops counting once destroyed; the
// box the fade judges is made of the renderers' own boxes, not of one box around them all.
TEST(CameraRacerFade, RenderersJoiningOrLeavingARacerCountAndEachIsJudgedByItsOwnBox) {
    course_test::CourseWorld w;
    engine::Screen::setSize(540, 960);
    PlayerControl* local = w.racer("templates/Racer", vec3(0, 0, 20));
    PlayerControl* bot = w.racer("templates/Bot", vec3(-12, 0, 14));
    engine::Camera* camera = followCamera(w);
    engine::SceneObject* cam = &camera->sceneObject();
    auto* fade = cam->addComponent<CameraRacerFade>();
    w.frames(2);
    ASSERT_FALSE(fade->isFaded(bot->sceneObject())) << "far aside it covers nothing";

    // A long board held out from the bot, across the line from the camera to the runner.
    engine::SceneObject* board = w.runtime.createObject("Board", &bot->transform());
    board->transform().setLocalPosition(vec3(12, 2, 0));
    board->transform().setLocalScale(vec3(6, 6, 1));
    board->addComponent<engine::MeshFilter>()->setSharedMesh(
        engine::MeshPrimitives::shared(engine::PrimitiveType::Cube));
    board->addComponent<engine::MeshRenderer>();
    w.frames(1);
    EXPECT_TRUE(coversByEveryRenderer(*camera, *fade, local->sceneObject(), bot->sceneObject()));
    EXPECT_TRUE(fade->isFaded(bot->sceneObject()));

    w.runtime.destroy(board);
    w.frames(2);
    EXPECT_FALSE(fade->isFaded(bot->sceneObject()));

    // Behind the runner, with a board held high and far back: the one world box around the bot and
    // the board reaches nearer the camera than the runner, but neither of them does.
    bot->transform().setPosition(vec3(0, 0, 25));
    engine::SceneObject* high = w.runtime.createObject("High board", &bot->transform());
    high->transform().setLocalPosition(vec3(0, 20, 15));
    high->addComponent<engine::MeshFilter>()->setSharedMesh(
        engine::MeshPrimitives::shared(engine::PrimitiveType::Cube));
    high->addComponent<engine::MeshRenderer>();
    w.frames(2);
    EXPECT_FALSE(coversByEveryRenderer(*camera, *fade, local->sceneObject(), bot->sceneObject()));
    EXPECT_FALSE(fade->isFaded(bot->sceneObject()));
}

}  // namespace
