// The online components on their own, in one headless runtime with the shipped content.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/online/Launcher.h"
#include "game/online/LevelItemSc.h"
#include "game/online/StartReadyMulti.h"

namespace {

// Holds one runtime and its host for each test below; the tests build or load objects, call the
// component directly and run a frame where its effect is deferred. The runtime is declared first
// because the host is built from it.
struct Game {
    engine::Runtime rt;
    engine::HeadlessHost host{rt};
    Game() { engine::Log::setEcho(false); }
    ~Game() { engine::Log::setEcho(true); }
};

// A stand-in racer: a body whose rotation and position are all frozen, and an animator of its own.
engine::SceneObject* racer(engine::Runtime& rt, const char* tag) {
    // The tag doubles as the object's name.
    engine::SceneObject* o = rt.createObject(tag);
    o->setTag(tag);
    o->addComponent<engine::RigidBody>()->setConstraints(126);
    return o;
}

}  // namespace

TEST(StartReadyMulti, ReleasesPlayersAndBotsAndASecondCallOnlyTriggersAgain) {
    Game g;
    engine::SceneObject* player = racer(g.rt, "Player");
    engine::SceneObject* bot = racer(g.rt, "Bot");
    engine::SceneObject* starter = g.rt.createObject("Starter");
    auto* start = starter->addComponent<StartReadyMulti>();
    start->startRace();
    // 126 is 2 + 4 + 8 + 16 + 32 + 64. The start takes away 2, 4 and 8 and leaves 112, so the body
    // is only partly freed.
    EXPECT_EQ(static_cast<int>(player->getComponent<engine::RigidBody>()->constraints()), 112);
    EXPECT_EQ(static_cast<int>(bot->getComponent<engine::RigidBody>()->constraints()), 112);
    start->startRace();
    // The second call must not take anything more away or freeze the body again.
    EXPECT_EQ(static_cast<int>(player->getComponent<engine::RigidBody>()->constraints()), 112);
}

TEST(Launcher, TheRoomListIsReplacedWholeAndAnEmptyListEmptiesIt) {
    Game g;
    std::string error;
    ASSERT_TRUE(g.rt.loadSceneNow("scenes/MenuMulti", error)) << error;
    Launcher* l = g.rt.findObjectOfType<Launcher>();
    ASSERT_TRUE(l && l->content && l->emptyHint);
    l->onRoomListUpdate({{"A", 1, 2}, {"B", 2, 2}});
    // The hint for an empty list would stand behind the entries.
    EXPECT_FALSE(l->emptyHint->activeSelf());
    // The entries are counted after a frame, when the changes to the list have settled.
    g.host.runFrames(1);
    const auto& entries = l->content->transform().children();
    ASSERT_EQ(entries.size(), 2u);
    auto text = [](engine::Transform* e, const char* child) {
        // The child must exist, as find's result is dereferenced directly.
        return e->find(child)->sceneObject().getComponent<engine::ui::Text>()->text();
    };
    EXPECT_EQ(text(entries[0], "Name"), "A");
    EXPECT_EQ(text(entries[0], "Players"), "1 /2");
    EXPECT_EQ(text(entries[1], "Players"), "2 /2");
    l->onRoomListUpdate({});
    // Removed entries are gone only after a frame, so the emptiness check has to wait for it.
    g.host.runFrames(1);
    EXPECT_TRUE(l->content->transform().children().empty());
    EXPECT_TRUE(l->emptyHint->activeSelf());
}

TEST(LevelItemSc, LoadsItsStoredLevel) {
    Game g;
    engine::SceneObject* o = g.rt.createObject("Entry");
    auto* item = o->addComponent<LevelItemSc>();
    // The stored default, which SetLevelName replaces before the load.
    EXPECT_EQ(item->lvlName, "New Level 1");
    item->SetLevelName("MenuMulti");
    item->loadThisLevel();
    // The call only requests the level; it becomes the active scene during the next frame.
    g.host.runFrames(1);
    EXPECT_EQ(g.rt.activeScene().name, "MenuMulti");
}
