// The main camera's fade of racers that would cover the local runner: real racer templates, real
// renderers, a real camera.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/racer/CameraRacerFade.h"
#include "game/racer/RacerView.h"
#include "tests/game/course/CourseFixture.h"

namespace {

using engine::vec3;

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
    engine::SceneObject* cam = w.runtime.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(vec3(0, 7, 9));
    cam->transform().lookAt(vec3(0, 2.5f, 20));
    auto* camera = cam->addComponent<engine::Camera>();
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

}  // namespace
