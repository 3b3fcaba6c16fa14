// Crates on the course, fed their trigger calls directly with the real racer and bot templates: the
// first racer through leaves the breaking copy and the crate is gone; anything else leaves it be.
#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "game/course/CrateSc.h"
#include "game/fight/CubeSplit.h"

namespace {

using course_test::CourseWorld;

class Crate : public ::testing::Test, public CourseWorld {
protected:
    CrateSc* crate() {
        engine::SceneObject* o = runtime.instantiate("templates/course/Crate", engine::vec3(0, 0, 10));
        frames(1);
        return o ? o->getComponent<CrateSc>() : nullptr;
    }
    size_t breaking() const { return runtime.findObjectsOfType<CubeSplit>().size(); }
    static bool shown(CrateSc& c) { return c.transform().find("Box")->sceneObject().activeSelf(); }
};

}  // namespace

TEST_F(Crate, TheFirstRacerThroughBreaksItOnce) {
    for (const char* racerTemplate : {"templates/Racer", "templates/Bot"}) {
        SCOPED_TRACE(racerTemplate);
        CrateSc* c = crate();
        ASSERT_NE(c, nullptr);
        PlayerControl* r = racer(racerTemplate);
        const size_t before = breaking();
        c->onTriggerEnter(colliderOf(*r));
        EXPECT_TRUE(c->broken());
        EXPECT_FALSE(shown(*c));
        EXPECT_FALSE(c->getComponent<engine::Collider>()->enabled());
        EXPECT_EQ(breaking(), before + 1);
        c->onTriggerEnter(colliderOf(*r));
        EXPECT_EQ(breaking(), before + 1) << "a broken crate breaks no more";
    }
}

TEST_F(Crate, AnythingButARacerLeavesItStanding) {
    CrateSc* c = crate();
    ASSERT_NE(c, nullptr);
    engine::SceneObject* rock = box("Rock", {0, 1, 10}, {1, 1, 1});
    c->onTriggerEnter(*rock->getComponent<engine::Collider>());
    EXPECT_FALSE(c->broken());
    EXPECT_TRUE(shown(*c));
}
