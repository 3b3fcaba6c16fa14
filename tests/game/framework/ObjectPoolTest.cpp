// The scene's object pool: the start-up fill, hand-out and take-back, growth, and the two timers that
// send pooled objects back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "game/framework/IObjectPooler.h"
#include "game/framework/ObjectPoolManager.h"

using engine::quat;
using engine::SceneObject;
using engine::vec3;

namespace {

// Global because the runtime makes the probes from templates, so a test cannot hand them a log of
// its own.
std::vector<std::string> g_events;

// Records switch-on, switch-off and pool reactions of its object.
class PoolProbe : public engine::Component, public IObjectPooler {
public:
    // Read from the template's data, which lets a test tell by the event text which template a
    // copy came from.
    std::string label = "probe";
    void describe(engine::Fields& f) override { f.field("label", label); }
    void onEnable() override { g_events.push_back(label + ".enable"); }
    void onDisable() override { g_events.push_back(label + ".disable"); }
    void OnObjectSpawn() override { g_events.push_back(label + ".spawn"); }
    void OnObjectDestroy(bool isSpawnEffect) override {
        g_events.push_back(label + ".taken back" + (isSpawnEffect ? " with effect" : ""));
    }
};
// Registers the type so that the templates in the fixture content can use it.
VAULTRUN_COMPONENT(PoolProbe);

// Each test gets its own runtime and an empty event log, so pools and objects do not carry over
// from one test to another.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }

    // A pool made in code; its fill runs in the first frame.
    ObjectPoolManager* makePool(std::vector<ObjectPoolManager::Pool> pools) {
        auto* pool = f.rt.createObject("Pool Manager")->addComponent<ObjectPoolManager>();
        // The entries must be in place before the frame below, in which the pool fills its queues
        // from them.
        pool->pools = std::move(pools);
        f.host.runFrames(1);
        return pool;
    }
    // Throws for a tag without a queue, whereas operator[] would quietly add an empty one and hide
    // the mistake.
    size_t queued(ObjectPoolManager* pool, const std::string& tag) { return pool->poolDictionary.at(tag).size(); }
    size_t countNamed(const std::string& name) {
        size_t n = 0;
        // The comparison adds 1 or 0, and switched-on and switched-off objects are treated alike.
        f.rt.forEachObject([&](SceneObject& o) { n += o.name() == name; });
        return n;
    }

    FrameworkRuntime f;
};

ObjectPoolManager::Pool entry(const std::string& tag, const std::string& prefab, int size) {
    return ObjectPoolManager::Pool{tag, engine::TemplateRef{prefab}, size};
}

}  // namespace

// The scene's pool fills in the first frame and reports ready in the second, so the listener must
// be added before then.
TEST_F(ObjectPoolTest, SceneFillMakesSwitchedOffCopiesNamedByTagAndTellsOnceLater) {
    f.load("Pools");
    // The instance is available right after loading, before any frame has run.
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    int ready = 0;
    pool->OnPoolReady.AddListener(Generic::Message<>::Callback::lambda([&] { ++ready; }));
    EXPECT_TRUE(pool->poolDictionary.empty());  // not before the first tick

    f.host.runFrames(1);
    SceneObject* container = f.rt.find("PrimitiveCube Pool");
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SceneObject& copy = container->transform().child(i)->sceneObject();
        EXPECT_EQ(copy.name(), "PrimitiveCube");
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_EQ(copy.transform().localPosition(), vec3(0, 5, 0));  // the template's own placement
        EXPECT_EQ(pool->poolDictionary.at("PrimitiveCube")[i].get(), &copy);  // queued in creation order
    }
    // A pool of size 0 still has its container and an empty queue.
    ASSERT_NE(f.rt.find("Empty Pool"), nullptr);
    EXPECT_EQ(f.rt.find("Empty Pool")->transform().childCount(), 0);
    EXPECT_EQ(queued(pool, "Empty"), 0u);
    EXPECT_EQ(ready, 0);

    f.host.runFrames(1);
    EXPECT_EQ(ready, 1);
    // Frames last 1/60 s, so the second one is at 2/60. The five frames after it show that the
    // message is not repeated.
    EXPECT_FLOAT_EQ(pool->OnPoolReady.LastCallTime(), 2.0f / 60.0f);
    f.host.runFrames(5);
    EXPECT_EQ(ready, 1);
}

TEST_F(ObjectPoolTest, HandOutPlacesSwitchesOnThenTellsAndTakeBackIsTheReverse) {
    ObjectPoolManager* pool = makePool({entry("Cube", "templates/Piece", 2)});
    SceneObject* container = f.rt.find("Cube Pool");
    // Drops what the fill itself logged, so that the list at the end holds one hand-out and one
    // take-back.
    g_events.clear();

    const quat turn = engine::quatFromEuler(vec3(0, 90, 0));
    SceneObject* first = pool->SpawnFromPool("Cube", vec3(1, 2, 3), turn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &container->transform().child(0)->sceneObject());  // first in, first out
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_NEAR(glm::distance(first->transform().position(), vec3(1, 2, 3)), 0, 1e-5);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(first->transform().rotation(), turn)), 1, 1e-5);
    EXPECT_EQ(queued(pool, "Cube"), 1u);

    EXPECT_EQ(pool->ReturnToPool("Cube", first, false), first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(&first->transform().parent()->sceneObject(), container);  // stays where it is
    EXPECT_EQ(queued(pool, "Cube"), 2u);
    // A returned object joins the back of the queue, so the other copy would be handed out before
    // it.
    EXPECT_EQ(pool->poolDictionary.at("Cube").back().get(), first);
    // The object is already switched on when it hears of the hand-out, and still switched on when
    // it hears of the take-back.
    EXPECT_EQ(g_events, (std::vector<std::string>{"piece.enable", "piece.spawn", "piece.taken back", "piece.disable"}));
}

TEST_F(ObjectPoolTest, UnknownTagsHandOutNothingAndTakeBackNothing) {
    ObjectPoolManager* pool = makePool({entry("Cube", "templates/Piece", 1)});
    EXPECT_EQ(pool->SpawnFromPool("Nope", vec3(0), quat(1, 0, 0, 0)), nullptr);
    SceneObject* loose = f.rt.createObject("Loose");
    // An unknown tag leaves the object as it was: still switched on and in no queue.
    EXPECT_EQ(pool->ReturnToPool("Nope", loose, true), nullptr);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_EQ(queued(pool, "Cube"), 1u);
}

TEST_F(ObjectPoolTest, AnEmptyQueueGrowsByOneAtTheSceneRoot) {
    // Size 0 gives the tag an empty queue, so the very first hand-out has to make a new copy.
    ObjectPoolManager* pool = makePool({entry("Cube", "templates/Piece", 0)});
    SceneObject* grown = pool->SpawnFromPool("Cube", vec3(0), quat(1, 0, 0, 0));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->name(), "Cube");
    EXPECT_EQ(grown->transform().parent(), nullptr);
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(f.rt.find("Cube Pool")->transform().childCount(), 0);
    // The new copy goes straight to the caller; it would join the queue when returned.
    EXPECT_EQ(queued(pool, "Cube"), 0u);
}

// The fill makes two pieces and one other, but the later entry replaces the queue, so just the
// other is waiting. The first hand-out takes it, and the second finds the queue empty and makes a
// new copy from the first entry, a piece.
TEST_F(ObjectPoolTest, TheLaterEntryOfATagFormsTheQueueAndGrowthUsesTheEarlierTemplate) {
    ObjectPoolManager* pool = makePool({entry("Dup", "templates/Piece", 2), entry("Dup", "templates/Other", 1)});
    g_events.clear();
    EXPECT_EQ(queued(pool, "Dup"), 1u);
    SceneObject* other = pool->SpawnFromPool("Dup", vec3(0), quat(1, 0, 0, 0));
    SceneObject* grown = pool->SpawnFromPool("Dup", vec3(0), quat(1, 0, 0, 0));
    // The extra piece.enable and piece.disable come from growth: the new copy appears switched on,
    // is switched off, and is then handed out like a queued one.
    EXPECT_EQ(g_events, (std::vector<std::string>{"other.enable", "other.spawn", "piece.enable", "piece.disable",
                                                  "piece.enable", "piece.spawn"}));
    EXPECT_EQ(grown->transform().parent(), nullptr);
    // The earlier entry's copies stay switched off in their container for good.
    size_t idle = 0;
    f.rt.forEachObject([&](SceneObject& o) {
        // The parent check leaves out the grown copy, which sits at the scene root, and the label
        // leaves out the other template.
        if (o.name() == "Dup" && o.transform().parent() && !o.activeSelf() && o.getComponent<PoolProbe>()->label == "piece")
            ++idle;
    });
    EXPECT_EQ(idle, 2u);
    EXPECT_NE(other, grown);
}

TEST_F(ObjectPoolTest, GrowingWithoutAnEntryIsAnError) {
    ObjectPoolManager* pool = makePool({});
    // Indexing creates an empty queue for the tag. The tag is therefore known, but there is no
    // template to grow from, which gives an error instead of the silent null of an unknown tag.
    pool->poolDictionary["Ghost"];  // a queue no entry stands behind
    engine::Log::clear();
    EXPECT_EQ(pool->SpawnFromPool("Ghost", vec3(0), quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(engine::Log::contains("ObjectPoolManager: no pool entry with the tag 'Ghost' to grow from"));
}

TEST_F(ObjectPoolTest, TakeBackEffectOnlyWhenAsked) {
    ObjectPoolManager* pool = makePool({entry("Shard", "templates/Shard", 1)});
    SceneObject* shard = pool->SpawnFromPool("Shard", vec3(4, 0, 0), engine::quatFromEuler(vec3(0, 45, 0)));
    // The shard was handed out at (4, 0, 0), yet its Spark stands at (0, 9, 0): the hand-out
    // effect ignores the object's position.
    EXPECT_EQ(countNamed("Spark"), 1u);  // hand-out effect, at the template's own place
    EXPECT_EQ(f.rt.find("Spark")->transform().position(), vec3(0, 9, 0));
    pool->ReturnToPool("Shard", shard, false);
    EXPECT_EQ(countNamed("Puff"), 0u);

    shard = pool->SpawnFromPool("Shard", vec3(6, 1, 2), engine::quatFromEuler(vec3(0, 45, 0)));
    pool->ReturnToPool("Shard", shard, true);
    ASSERT_EQ(countNamed("Puff"), 1u);
    SceneObject* puff = f.rt.find("Puff");
    // The take-back effect does follow the object's position, but not its rotation: the shard was
    // turned by 45 degrees and the Puff is not turned.
    EXPECT_NEAR(glm::distance(puff->transform().position(), vec3(6, 1, 2)), 0, 1e-5);
    EXPECT_EQ(puff->transform().rotation(), quat(1, 0, 0, 0));
}

TEST_F(ObjectPoolTest, SelfDisableSendsBackAfterEveryHandOutAndNotTwiceWhenTakenEarly) {
    ObjectPoolManager* pool = makePool({entry("Shard", "templates/Shard", 1)});
    SceneObject* shard = pool->SpawnFromPool("Shard", vec3(0), quat(1, 0, 0, 0));
    // 0.45 s and 0.55 s lie on either side of the timer's end, so small frame rounding does not
    // decide the result.
    f.host.runSeconds(0.45);
    EXPECT_TRUE(shard->activeSelf());
    f.host.runSeconds(0.1);
    EXPECT_FALSE(shard->activeSelf());
    EXPECT_EQ(queued(pool, "Shard"), 1u);
    EXPECT_EQ(countNamed("Puff"), 1u);  // sent back with the take-back effect

    // Second hand-out, taken back early by hand: its old timer must not return it again.
    pool->SpawnFromPool("Shard", vec3(0), quat(1, 0, 0, 0));
    // Taken back and handed out again at 0.2 s, the shard is still out at 0.6 s, when the timer of
    // the second hand-out would have ended. The third one's own timer ends later, between 0.4 s
    // and 0.55 s after it.
    f.host.runSeconds(0.2);
    pool->ReturnToPool("Shard", shard, false);
    pool->SpawnFromPool("Shard", vec3(0), quat(1, 0, 0, 0));
    f.host.runSeconds(0.4);  // 0.6 s after the second hand-out, 0.4 s after the third
    EXPECT_TRUE(shard->activeSelf());
    EXPECT_EQ(queued(pool, "Shard"), 0u);
    f.host.runSeconds(0.15);
    EXPECT_FALSE(shard->activeSelf());
    EXPECT_EQ(queued(pool, "Shard"), 1u);
}

// Unlike SelfDisable, this timer does not start anew with each hand-out: the chunk returns within
// 0.6 s the first time, but the second time it is still out after a full second.
TEST_F(ObjectPoolTest, SelfDestroySendsBackOnlyAfterTheFirstHandOut) {
    ObjectPoolManager* pool = makePool({entry("Chunk", "templates/Chunk", 1)});
    SceneObject* chunk = pool->SpawnFromPool("Chunk", vec3(0), quat(1, 0, 0, 0));
    f.host.runSeconds(0.6);
    EXPECT_FALSE(chunk->activeSelf());
    EXPECT_EQ(queued(pool, "Chunk"), 1u);

    EXPECT_EQ(pool->SpawnFromPool("Chunk", vec3(0), quat(1, 0, 0, 0)), chunk);
    f.host.runSeconds(1.0);
    EXPECT_TRUE(chunk->activeSelf());
    // The timer must not destroy a pooled object either, as it does with one outside a pool.
    EXPECT_FALSE(chunk->isDestroyed());
    EXPECT_EQ(queued(pool, "Chunk"), 0u);
}

TEST_F(ObjectPoolTest, ARenamedObjectCannotSendItselfBack) {
    for (const char* kind : {"Shard", "Chunk"}) {
        SCOPED_TRACE(kind);
        ObjectPoolManager* pool = makePool({entry(kind, std::string("templates/") + kind, 1)});
        SceneObject* obj = pool->SpawnFromPool(kind, vec3(0), quat(1, 0, 0, 0));
        // The name is the tag under which the object is sent back. No queue is called "Renamed",
        // so it stays switched on, is not destroyed and its old queue stays empty.
        obj->setName("Renamed");
        f.host.runSeconds(0.6);
        EXPECT_TRUE(obj->activeSelf());
        EXPECT_FALSE(obj->isDestroyed());
        EXPECT_EQ(queued(pool, kind), 0u);
        // Removes this pool before the next pass makes its own, so that one manager exists at a
        // time.
        f.rt.destroy(&pool->sceneObject());
        f.host.runFrames(1);
    }
}

TEST_F(ObjectPoolTest, UnpooledTimersDestroyOrSwitchOff) {
    // A Ref turns false once its object is destroyed, which is checked below; a plain pointer
    // could not show that. The blinker is merely switched off, so a plain pointer to it stays
    // valid.
    engine::Ref<SceneObject> bomb(f.rt.instantiate("templates/Bomb"));
    SceneObject* blinker = f.rt.instantiate("templates/Blinker");
    f.host.runSeconds(0.45);
    EXPECT_TRUE(bomb);
    EXPECT_TRUE(blinker->activeSelf());
    f.host.runSeconds(0.1);
    // Outside a pool the two timers end differently: one object is destroyed, the other remains
    // and can be switched on again.
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(blinker->activeSelf());

    // SelfDisable counts again from each switch-on.
    blinker->setActive(true);
    f.host.runSeconds(0.45);
    EXPECT_TRUE(blinker->activeSelf());
    f.host.runSeconds(0.1);
    EXPECT_FALSE(blinker->activeSelf());
}
