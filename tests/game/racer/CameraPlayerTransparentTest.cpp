/*
 * Checks the camera component that keeps the racer visible by casting a ray from the camera to the
 * racer and giving the walls it hits a see-through material. The component remembers each wall's
 * own materials in a list that runs parallel to the list of changed objects, and puts them back
 * once the wall stops hiding the racer, or for good when the game ends. Each test builds a
 * SeeThroughRig, places walls across the ray, steps frames and compares materials by identity. The
 * last test covers the component's other job, setting the emission rate of the speed lines from
 * the racer's velocity.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/RunnerFixture.h"

using engine::vec3;
using runner_test::RunnerWorld;
using MaterialArray = engine::Renderer::MaterialArray;

namespace {

// The see-through pass on its own: a camera whose ray starts at (0, 6, -10) above and behind a plain
// racer point at `racerAt`, and walls built across that ray.
struct SeeThroughRig {
    // Owns the objects that the raw pointers below refer to.
    RunnerWorld w;
    GameManager* game = nullptr;
    CameraPlayerTransparent* pass = nullptr;
    engine::SceneObject* racer = nullptr;
    // One shared instance, so a slot counts as see-through only if it holds this very material and
    // not a lookalike.
    std::shared_ptr<engine::Material> seeThrough = std::make_shared<engine::Material>("SeeThrough");

    explicit SeeThroughRig(vec3 racerAt = vec3(0), bool withPlayer = true) {
        game = w.gameManager(true);
        engine::SceneObject* cam = w.runtime.createObject("Main Camera");
        // The camera keeps the same offset wherever the racer stands, so the slope of the ray, 6
        // down over 10 forward, is the same in each test.
        cam->transform().setPosition(racerAt + vec3(0, 6, -10));
        pass = cam->addComponent<CameraPlayerTransparent>();
        pass->startRay = &cam->transform();
        pass->transparentMaterial = seeThrough;
        racer = w.runtime.createObject("Racer");
        racer->transform().setPosition(racerAt);
        // Left unset on request, for the case of a camera that has no racer yet.
        if (withPlayer) pass->player = &racer->transform();
    }

    // A thin wall across the ray whose near face stands at `faceZ`; two material slots.
    engine::SceneObject* wall(const std::string& name, float faceZ, bool renderer = true,
                              const std::string& tag = "Untagged", int layer = 0) {
        const vec3 at = racer->transform().position();
        // The box is 0.2 thick and centred 0.1 behind faceZ, which puts its near face exactly at
        // faceZ. Centred 3 up and 12 high, it reaches from 3 below the racer to 9 above, enough to
        // cover the whole ray.
        engine::SceneObject* o =
            w.box(name, {at.x, at.y + 3, at.z + faceZ + 0.1f}, {8, 12, 0.2f}, tag, layer);
        // Each wall gets two new materials of its own, so a wall given back another wall's array,
        // or only one slot, is noticed.
        if (renderer)
            o->addComponent<engine::MeshRenderer>()->setSharedMaterials(
                {std::make_shared<engine::Material>(name + " A"),
                 std::make_shared<engine::Material>(name + " B")});
        return o;
    }

    static MaterialArray materials(engine::SceneObject* o) {
        return o->getComponent<engine::Renderer>()->sharedMaterials();
    }
    bool allSeeThrough(engine::SceneObject* o) const {
        MaterialArray m = materials(o);
        for (const auto& slot : m)
            if (slot != seeThrough) return false;
        // A renderer without any materials does not count as see-through, though the loop finds
        // nothing wrong with it.
        return !m.empty();
    }
    bool listed(engine::SceneObject* o) const {
        for (const auto& t : pass->transparentObjects)
            if (t.get() == o) return true;
        return false;
    }
};

}  // namespace

// The ray runs from 6 above and 10 behind the racer down to its feet, so a face at z = -d relative
// to the racer is hit 0.6 d above the racer.
TEST(CameraPlayerTransparent, OnlyHitsMoreThanTwoUnitsAboveTheRacerHideIt) {
    struct Case {
        const char* name;
        vec3 racerAt;
        float faceZ;
        bool seeThrough;
    };
    // The limit of 2 lies between faces at -3.4 and -3.2, as 0.6 * 3.4 = 2.04 and 0.6 * 3.2 =
    // 1.92. The rows at height 25 show that the height is measured from the racer: a hit at 26.2
    // in the world is only 1.2 above it and does not count.
    const Case cases[] = {
        {"hit 3 above", {0, 0, 0}, -5, true},
        {"hit 2.04 above", {0, 0, 0}, -3.4f, true},
        {"hit 1.92 above", {0, 0, 0}, -3.2f, false},
        {"hit 1.2 above, racer high up", {4, 25, 80}, -2, false},
        {"hit 2.4 above, racer high up", {4, 25, 80}, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeeThroughRig r(c.racerAt);
        engine::SceneObject* wall = r.wall("Wall", c.faceZ);
        const MaterialArray own = SeeThroughRig::materials(wall);
        r.w.frames(1);
        EXPECT_EQ(r.pass->Hitted, c.seeThrough);
        EXPECT_EQ(r.allSeeThrough(wall), c.seeThrough);
        EXPECT_EQ(r.listed(wall), c.seeThrough);
        if (!c.seeThrough) {
            EXPECT_EQ(SeeThroughRig::materials(wall), own);
        }
        // The ray's colour tells the same result: green when the racer is hidden, red when not.
        EXPECT_EQ(r.pass->currentRayColor(),
                  c.seeThrough ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
    }
}

TEST(CameraPlayerTransparent, WhatNeverTurnsSeeThrough) {
    struct Case {
        const char* name;
        bool renderer;
        const char* tag;
        int layer;
        bool counts;  // recorded as hiding the racer
    };
    const Case cases[] = {
        {"the finish marker", true, "FinishCube", 0, false},
        {"a wall on a layer the ray ignores", true, "Untagged", 8, false},
        {"a hiding collider without a renderer", false, "Untagged", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeeThroughRig r;
        engine::SceneObject* wall = r.wall("Wall", -5, c.renderer, c.tag, c.layer);
        // Several frames, so that a hider recorded again on each one would push the count above 1.
        r.w.frames(3);
        EXPECT_EQ(r.pass->Hitted, c.counts);
        EXPECT_EQ(r.pass->hittedObjects.size(), c.counts ? 1u : 0u);
        // The collider without a renderer is recorded as a hit, but has no materials to swap and
        // so never enters this list.
        EXPECT_TRUE(r.pass->transparentObjects.empty());
        // materials() needs a renderer, so the third case has to skip this check.
        if (c.renderer) {
            EXPECT_FALSE(r.allSeeThrough(wall));
        }
    }
}

// The counterpart of the ignored layer 8 above: the ray does hit layer 3.
TEST(CameraPlayerTransparent, LayerThreeCountsAsCourse) {
    SeeThroughRig r;
    engine::SceneObject* wall = r.wall("Wall", -5, true, "Untagged", 3);
    r.w.frames(1);
    EXPECT_TRUE(r.allSeeThrough(wall));
}

// Both hiders are restored in the frame the racer leaves their shadow, with their own arrays.
TEST(CameraPlayerTransparent, EveryUncoveredObjectGetsItsMaterialsBackInTheSameFrame) {
    SeeThroughRig r;
    // Both faces are hit above the limit: 0.6 * 4 = 2.4 and 0.6 * 7 = 4.2.
    engine::SceneObject* near = r.wall("Near", -4);
    engine::SceneObject* far = r.wall("Far", -7);
    const MaterialArray nearOwn = SeeThroughRig::materials(near);
    const MaterialArray farOwn = SeeThroughRig::materials(far);
    r.w.frames(1);
    ASSERT_TRUE(r.allSeeThrough(near));
    ASSERT_TRUE(r.allSeeThrough(far));
    ASSERT_EQ(r.pass->transparentObjects.size(), 2u);
    // Entry i here belongs to entry i of transparentObjects, so the two lists must grow and shrink
    // together.
    ASSERT_EQ(r.pass->transparentObjectsOriginalMaterial.size(), 2u);

    r.w.frames(5);  // still hiding: nothing changes, nothing listed twice
    EXPECT_EQ(r.pass->transparentObjects.size(), 2u);
    EXPECT_EQ(r.pass->hittedObjects.size(), 2u);

    r.racer->transform().setPosition({0, 0, 30});  // the walls are behind the camera now
    // The camera moves 30 along with the racer, so the ray keeps its shape and now starts at z =
    // 20, past both walls.
    r.pass->transform().setPosition({0, 6, 20});
    r.w.frames(1);
    EXPECT_EQ(SeeThroughRig::materials(near), nearOwn);
    EXPECT_EQ(SeeThroughRig::materials(far), farOwn);
    EXPECT_TRUE(r.pass->transparentObjects.empty());
    EXPECT_TRUE(r.pass->transparentObjectsOriginalMaterial.empty());
    EXPECT_FALSE(r.pass->Hitted);
}

TEST(CameraPlayerTransparent, OneOfTwoStopsHiding) {
    SeeThroughRig r;
    engine::SceneObject* stays = r.wall("Stays", -4);
    engine::SceneObject* goes = r.wall("Goes", -7);
    const MaterialArray goesOwn = SeeThroughRig::materials(goes);
    r.w.frames(1);
    // Only x changes, as -6.9 is already the centre of a wall whose face is at -7. At 8 wide it
    // now spans 26 to 34, well clear of the ray at x = 0.
    goes->transform().setPosition({30, 3, -6.9f});
    r.w.frames(1);
    EXPECT_TRUE(r.allSeeThrough(stays));
    EXPECT_EQ(SeeThroughRig::materials(goes), goesOwn);
    ASSERT_EQ(r.pass->transparentObjects.size(), 1u);
    EXPECT_EQ(r.pass->transparentObjects[0].get(), stays);
    // The remaining entry still holds an array with both slots, ready to be given back later.
    EXPECT_EQ(r.pass->transparentObjectsOriginalMaterial[0].GetMats().size(), 2u);
}

TEST(CameraPlayerTransparent, GameEndRestoresEverythingForGood) {
    SeeThroughRig r;
    engine::SceneObject* wall = r.wall("Wall", -5);
    const MaterialArray own = SeeThroughRig::materials(wall);
    r.w.frames(1);
    ASSERT_TRUE(r.allSeeThrough(wall));

    // From here on the pass has to restore what it changed and then stay idle.
    r.game->EndGame(true);
    r.w.frames(1);
    EXPECT_EQ(SeeThroughRig::materials(wall), own);
    EXPECT_TRUE(r.pass->transparentObjects.empty());
    EXPECT_TRUE(r.pass->endGameSeen());

    // Its face would be hit 0.6 * 6 = 3.6 above the racer, so only the ended game keeps this wall
    // solid.
    engine::SceneObject* later = r.wall("Later", -6);
    r.w.frames(10);
    EXPECT_EQ(SeeThroughRig::materials(wall), own);
    EXPECT_FALSE(r.allSeeThrough(later));
    EXPECT_FALSE(r.pass->Hitted);
}

TEST(CameraPlayerTransparent, DoesNothingUntilItHasARacer) {
    SeeThroughRig r(vec3(0), false);
    engine::SceneObject* wall = r.wall("Wall", -5);
    r.w.frames(3);
    EXPECT_FALSE(r.allSeeThrough(wall));
    EXPECT_FALSE(r.pass->Hitted);

    // The racer may be assigned at any later time; the pass looks for it again each frame and
    // works from the next one.
    r.pass->player = &r.racer->transform();
    r.w.frames(1);
    EXPECT_TRUE(r.allSeeThrough(wall));
}

TEST(CameraPlayerTransparent, AHiderDestroyedWhileSeeThroughIsDropped) {
    SeeThroughRig r;
    engine::SceneObject* wall = r.wall("Wall", -5);
    r.w.frames(1);
    ASSERT_EQ(r.pass->transparentObjects.size(), 1u);
    // The wall dies while its materials are still on record. Both lists have to lose the entry, or
    // later passes would try to restore a destroyed object.
    r.w.runtime.destroy(wall);
    r.w.frames(2);
    EXPECT_TRUE(r.pass->transparentObjects.empty());
    EXPECT_TRUE(r.pass->transparentObjectsOriginalMaterial.empty());
}

TEST(CameraPlayerTransparent, SpeedLinesEmitTheForwardSpeedAboveThirty) {
    struct Case {
        vec3 velocity;
        float rate;
    };
    // The total speed must exceed 30, and the rate is then the forward part alone. {20, 0, 25} has
    // a speed of about 32.0 and so emits 25, while exactly 30 emits nothing.
    for (Case c : {Case{{0, 0, 30}, 0}, Case{{0, 0, 31}, 31}, Case{{20, 0, 25}, 25}, Case{{0, 29.9f, 0}, 0},
                   Case{{0, 0, 12}, 0}}) {
        SCOPED_TRACE(std::to_string(c.velocity.x) + ", " + std::to_string(c.velocity.y) + ", " +
                     std::to_string(c.velocity.z));
        SeeThroughRig r;
        engine::SceneObject* lines = r.w.runtime.createObject("SpeedLines");
        auto* particles = lines->addComponent<engine::ParticleSystem>();
        // Starts at a rate that no case expects, so an expected 0 has to be written by the pass
        // and can't be a leftover.
        particles->emission().setRateOverTime(7);
        r.pass->speedLineParticle = particles;
        auto* body = r.racer->addComponent<engine::RigidBody>();
        // Gravity and drag would change the velocity during the frame and spoil the exact rates.
        body->setUseGravity(false);
        body->setDrag(0);
        r.pass->rb = body;
        r.w.frames(1);  // the pass takes the emission settings before its first tick

        body->setVelocity(c.velocity);
        r.w.frames(1);
        EXPECT_FLOAT_EQ(particles->emission().rateOverTime(), c.rate);
    }
}
