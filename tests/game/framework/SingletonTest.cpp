// One live instance per class: the first created wins, later copies remove their objects, and the
// first of the next scene takes over unless the instance survives loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodecs.h"
#include "game/framework/Singleton.h"

using engine::SceneObject;

namespace {

std::vector<std::string> g_created;

class TestManager : public Utility::Singleton<TestManager> {
public:
    int extra = 0;
    void describe(engine::Fields& f) override {
        Singleton::describe(f);
        f.field("extra", extra);
    }
    void onCreate() override {
        Singleton::onCreate();
        g_created.push_back(sceneObject().name());
    }
};
VAULTRUN_COMPONENT(TestManager);

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_created.clear();
        // The instance of an earlier test's runtime is gone, so it reads as unset.
        ASSERT_EQ(TestManager::Instance(), nullptr);
    }
    FrameworkRuntime f;
};

std::string instanceName() { return TestManager::Instance() ? TestManager::Instance()->sceneObject().name() : "none"; }

}  // namespace

TEST_F(SingletonTest, ASecondCopyRemovesItsWholeObjectAtTheEndOfTheFrame) {
    f.load("Crowded");
    EXPECT_EQ(instanceName(), "First");
    // The copy's own creation work still ran once.
    EXPECT_EQ(g_created, (std::vector<std::string>{"First", "Second"}));
    ASSERT_NE(f.rt.find("Second Child"), nullptr);
    f.host.runFrames(1);
    EXPECT_EQ(f.rt.find("Second"), nullptr);
    EXPECT_EQ(f.rt.find("Second Child"), nullptr);
    EXPECT_EQ(instanceName(), "First");
}

TEST_F(SingletonTest, TheFirstOfTheNextSceneTakesOver) {
    f.load("Plain");
    TestManager* first = TestManager::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(f.rt.loadScene("Plain"));
    f.host.runFrames(2);
    TestManager* second = TestManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(f.rt.findObjectsOfType<TestManager>().size(), 1u);
    EXPECT_EQ(g_created, (std::vector<std::string>{"Manager B", "Manager B"}));
}

TEST_F(SingletonTest, ASurvivingInstanceStaysAndTheNewSceneCopyGoes) {
    f.load("Keeper");
    TestManager* keeper = TestManager::Instance();
    ASSERT_NE(keeper, nullptr);
    EXPECT_FALSE(keeper->isDestroyOnLoad);  // read from the scene
    ASSERT_TRUE(f.rt.loadScene("Plain"));
    f.host.runFrames(1);
    EXPECT_EQ(TestManager::Instance(), keeper);
    EXPECT_NE(f.rt.find("Manager A"), nullptr);
    EXPECT_EQ(f.rt.find("Manager B"), nullptr);
    EXPECT_EQ(g_created, (std::vector<std::string>{"Manager A", "Manager B"}));

    // It keeps surviving later loads too.
    ASSERT_TRUE(f.rt.loadScene("Crowded"));
    f.host.runFrames(1);
    EXPECT_EQ(TestManager::Instance(), keeper);
    EXPECT_TRUE(f.rt.findObjectsOfType<TestManager>().size() == 1u);
}

TEST_F(SingletonTest, ADefaultInstanceGoesWithItsScene) {
    f.load("Plain");
    ASSERT_TRUE(f.rt.loadScene("Keeper"));
    f.host.runFrames(1);
    EXPECT_EQ(instanceName(), "Manager A");
}

TEST_F(SingletonTest, CreatedInCodeAndStoredAsSceneData) {
    SceneObject* o = f.rt.createObject("Made");
    TestManager* made = o->addComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), made);
    auto fields = engine::Fields::writer(made);
    made->describe(fields);
    EXPECT_EQ(fields.output(), (engine::json{{"isDestroyOnLoad", true}, {"extra", 0}}));

    // Destroying the instance clears it for the liveness test; the next one created takes over.
    f.rt.destroy(o);
    f.host.runFrames(1);
    EXPECT_EQ(TestManager::Instance(), nullptr);
    TestManager* next = f.rt.createObject("Next")->addComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), next);
}
