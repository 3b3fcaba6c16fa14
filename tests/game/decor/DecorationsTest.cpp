// Scene decorations: the jelly wobble, the turn to the camera, the frame-rate read-out and the
// staggered grid.
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/common/DeviceLocale.h"
#include "game/decor/FPS.h"
#include "game/decor/JellyMesh.h"
#include "game/decor/LookAtTarget.h"
#include "game/decor/SkewedGridLayoutGroup.h"

using engine::vec2;
using engine::vec3;

namespace {

// Runs four scene decorations in a headless runtime: a test builds its objects in rt, steps frames
// through host where the effect needs time, and then reads the components' public state. The jelly
// tests share one cube builder and compare the drawn mesh with its rest shape, vertex by vertex.
// Log echo and the decimal separator are set through static calls, not on rt, so the destructor
// puts them back for whatever test runs next. The grid test steps no frames and forces the canvas
// to lay out instead.
class DecorationsTest : public testing::Test {
protected:
    DecorationsTest() : host(rt) {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~DecorationsTest() override {
        engine::Log::setEcho(true);
        // Clears the comma that the frame-rate test sets; left in place, it would change the text
        // other tests read.
        BaseCommon::DeviceLocale::setDecimalSeparator(std::nullopt);
    }

    // A unit cube at the origin (bounds y from -0.5 to 0.5) carrying JellyMesh.
    JellyMesh* jelly() {
        engine::SceneObject* o = rt.createObject("Jelly");
        o->addComponent<engine::MeshFilter>()->setSharedMesh(engine::MeshPrimitives::box());
        o->addComponent<engine::MeshRenderer>();
        // JellyMesh goes on last: the tests read its meshes before any frame has run, so its
        // set-up happens as it is added and needs the filter's mesh in place.
        return o->addComponent<JellyMesh>();
    }

    // Must stay declared before host, because members are built in declaration order and the
    // constructor hands rt to host.
    engine::Runtime rt;
    engine::HeadlessHost host;
};

// Greatest distance of a drawn vertex from its rest place, 0 for an empty mesh. One index serves
// both meshes, so the clone needs at least as many vertices as the original.
float largestOffset(const JellyMesh& j) {
    float most = 0;
    for (size_t i = 0; i < j.OriginalMesh->vertices().size(); ++i)
        most = std::max(most, glm::length(j.MeshClone->vertices()[i] - j.OriginalMesh->vertices()[i]));
    return most;
}

}  // namespace

TEST_F(DecorationsTest, ASpringStepMovesThreeEighthsOfTheWayWithTheDefaults) {
    JellyMesh::JellyVertex v(7, vec3(0));
    // The expected values follow from force = 1 * 0.2 = 0.2, velocity = (0 + 0.2 / 0.4) * 0.75 =
    // 0.375 and position = 0 + 0.375.
    v.Shake(vec3(1, 0, 0), 0.4f, 0.2f, 0.75f);
    EXPECT_EQ(v.ID, 7);
    EXPECT_FLOAT_EQ(v.Force.x, 0.2f);
    EXPECT_FLOAT_EQ(v.velocity.x, 0.375f);
    EXPECT_FLOAT_EQ(v.Position.x, 0.375f);
}

TEST_F(DecorationsTest, JellyDrawsACopyAndAStillObjectKeepsItsRestShape) {
    JellyMesh* j = jelly();
    auto* filter = j->getComponent<engine::MeshFilter>();
    EXPECT_EQ(filter->sharedMesh(), j->MeshClone);
    EXPECT_NE(j->MeshClone, j->OriginalMesh);
    EXPECT_EQ(j->jv.size(), j->OriginalMesh->vertices().size());
    EXPECT_FLOAT_EQ(j->bounds.max().y, 0.5f);
    host.runFrames(30);
    EXPECT_FLOAT_EQ(largestOffset(*j), 0);
}

TEST_F(DecorationsTest, AMovedObjectWobblesAtTheTopOnlyAndSleepSnapsItBack) {
    JellyMesh* j = jelly();
    // A copy by value, taken before the move, so the later comparison would notice a wobble
    // written into the original mesh.
    const std::vector<vec3> rest = j->OriginalMesh->vertices();
    j->transform().setPosition(vec3(1, 0, 0));
    host.runFrames(2);
    ASSERT_FALSE(rest.empty());
    // Guards the loop below: an empty mesh would check nothing, and a shorter clone would be read
    // past its end.
    ASSERT_EQ(j->MeshClone->vertices().size(), rest.size());
    bool topMoved = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        // The object is not rotated, so mesh x is world x: after a move of +1, a vertex that
        // trails behind has a negative x offset.
        const vec3 offset = j->MeshClone->vertices()[i] - rest[i];
        if (rest[i].y < 0) EXPECT_FLOAT_EQ(glm::length(offset), 0) << "bottom vertex " << i;
        else topMoved |= offset.x < -0.01f;  // lags behind the move
        // Never more than Intensity of the way to where the spring stands.
        EXPECT_LE(glm::length(offset), j->Intensity * 1.0f + 1e-5f);
    }
    EXPECT_TRUE(topMoved);
    EXPECT_EQ(j->OriginalMesh->vertices(), rest);

    j->Sleep = true;
    host.runFrames(2);
    EXPECT_EQ(j->MeshClone->vertices(), rest);
}

TEST_F(DecorationsTest, LookAtTargetTurnsTowardsTheMainCamera) {
    engine::SceneObject* camera = rt.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>();
    camera->transform().setPosition(vec3(0, 5, -10));
    engine::SceneObject* sign = rt.createObject("Sign");
    sign->transform().setPosition(vec3(3, 0, 4));
    auto* look = sign->addComponent<LookAtTarget>();
    host.runFrames(1);
    // The test never assigns cam; the component has found the camera itself by the end of the
    // first frame.
    EXPECT_EQ(look->cam.get(), camera->getComponent<engine::Camera>());
    const vec3 towards = glm::normalize(vec3(0, 5, -10) - vec3(3, 0, 4));
    EXPECT_NEAR(glm::dot(sign->transform().forward(), towards), 1.0f, 1e-4f);
    camera->transform().setPosition(vec3(20, 0, 4));
    host.runFrames(1);
    // From the sign at (3, 0, 4) to the camera at (20, 0, 4) is (17, 0, 0), hence straight along
    // +x.
    EXPECT_NEAR(glm::dot(sign->transform().forward(), vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(DecorationsTest, FpsRaisesTheTargetRateAndSettlesOnASteadyFrameTime) {
    auto* fps = rt.createObject("FPS")->addComponent<FPS>();
    EXPECT_EQ(engine::Time::targetFrameRate(), 300);
    // Enough frames for the smoothed deltaTime to settle on 1/60 s, which is 16.67 ms and reads as
    // 16.7.
    host.runFrames(200);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6f);
    EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
    BaseCommon::DeviceLocale::setDecimalSeparator(",");
    EXPECT_EQ(fps->Text(), "16,7 ms (60 fps)");
}

TEST_F(DecorationsTest, SkewedGridRaisesEachColumnByOneStepMore) {
    engine::SceneObject* canvas = rt.createObject("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    engine::SceneObject* gridObject = rt.createObject("Grid", &canvas->transform());
    engine::ui::RectTransform::of(*gridObject).setSizeDelta(vec2(600, 600));
    auto* grid = gridObject->addComponent<SkewedGridLayoutGroup>();
    grid->setCellSize(vec2(100, 80));
    grid->setSpacing(vec2(10, 20));
    // Set before the plain layouts too, so they show that the offset has no effect there.
    grid->columnOffset = 5;
    std::vector<engine::ui::RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(&engine::ui::RectTransform::of(*rt.createObject("Cell", &gridObject->transform())));

    auto ys = [&] {
        engine::ui::Canvas::forceUpdateCanvases();
        std::vector<float> out;
        for (auto* c : cells) out.push_back(c->anchoredPosition().y);
        return out;
    };
    // Plain grid first: flexible, then a single fixed column, lay out as the base grid does.
    grid->setConstraint(engine::ui::GridLayout::Constraint::FixedColumnCount);
    grid->setConstraintCount(1);
    const std::vector<float> single = ys();
    EXPECT_LT(single[1], single[0]);  // one column: each child below the last

    grid->setConstraintCount(3);
    const std::vector<float> staggered = ys();
    // Each column to the right rises by cell height, spacing and offset, 105 in all, while each
    // row drops by 100. Cell 4 is in row 1, column 1, so it ends 5 above cell 0.
    const float step = 80 + 20 + 5;
    const float row = 80 + 20;
    for (int i = 0; i < 6; ++i) {
        const float expected = staggered[0] - row * float(i / 3) + step * float(i % 3);
        EXPECT_FLOAT_EQ(staggered[size_t(i)], expected) << i;
    }

    grid->setConstraint(engine::ui::GridLayout::Constraint::Flexible);
    const std::vector<float> flexible = ys();
    // Two cells need 100 + 10 + 100 = 210 of the 600 width, so the first two share a row.
    EXPECT_FLOAT_EQ(flexible[1], flexible[0]);  // side by side, not raised
}
