// The other player's racer reacts to the blows its owner's racer takes: a stumble when hit in its
// stride, the recoil and its sound when knocked back in the fight. Two devices in the online level,
// a real room server, all over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/net/OnlineNetworkService.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomServer.h"
#include "engine/net/ServerAddress.h"
#include "game/racer/PlayerControl.h"
#include "support/TempDataDir.h"

namespace {

using engine::net::NetworkView;
namespace protocol = engine::net::protocol;

struct Device {
    engine::Runtime runtime{engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 7}};
    engine::HeadlessHost host{runtime};
    engine::net::OnlineNetworkService* service = nullptr;

    Device() {
        auto owned = std::make_unique<engine::net::OnlineNetworkService>(runtime);
        service = owned.get();
        runtime.system<engine::net::NetworkSystem>().setService(std::move(owned));
        service->setAutomaticallySyncScene(true);
        // As if the game had started from its first scene, which the level asks for.
        runtime.dontDestroyOnLoad(runtime.createObject("FromZero"));
    }
    void frame() {
        runtime.makeCurrent();
        host.runFrames(1);
    }
    // This device's racer (mine) or the copy of the other player's.
    engine::Animator* racer(bool mine) {
        runtime.makeCurrent();
        for (engine::SceneObject* r : runtime.findAllWithTag("Player")) {
            auto* view = r->getComponent<NetworkView>();
            auto* control = r->getComponent<PlayerControl>();
            if (view && control && control->anim && view->isMine() == mine) return control->anim.get();
        }
        return nullptr;
    }
    int voices() { return runtime.system<engine::AudioSystem>().device().voiceCount(); }
};

class RemoteReactions : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::net::RoomServerOptions options;
        server = std::make_unique<engine::net::RoomServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        engine::net::ServerAddress::setConfigured(engine::net::ServerAddress{"127.0.0.1", server->port()});
        a = std::make_unique<Device>();
        b = std::make_unique<Device>();
        ASSERT_TRUE(a->service->connectUsingSettings());
        ASSERT_TRUE(b->service->connectUsingSettings());
        ASSERT_TRUE(pumpUntil([&] { return a->service->isConnected() && b->service->isConnected(); }));
        ASSERT_TRUE(a->service->createRoom("R", 2));
        ASSERT_TRUE(pumpUntil([&] { return a->service->inRoom(); }));
        ASSERT_TRUE(b->service->joinRoom("R"));
        ASSERT_TRUE(pumpUntil([&] { return b->service->inRoom() && a->service->playerCount() == 2; }));
        a->runtime.makeCurrent();
        ASSERT_TRUE(a->service->loadLevel("New Level Multi"));
        ASSERT_TRUE(pumpUntil(
            [&] { return a->racer(true) && a->racer(false) && b->racer(true) && b->racer(false); }, 20));
    }
    void TearDown() override {
        // Each device's objects go with its own runtime current, as on the device itself.
        if (a) a->runtime.makeCurrent();
        a.reset();
        if (b) b->runtime.makeCurrent();
        b.reset();
        server.reset();
        engine::net::ServerAddress::setConfigured(std::nullopt);
        engine::Log::setEcho(true);
    }
    bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            server->service(1);
            a->frame();
            b->frame();
            if (done()) return true;
        }
        return false;
    }
    // A's racer gets the trigger as its own code sets it; true once B's copy shows `state`.
    bool copyReaches(const char* trigger, const std::string& state) {
        a->racer(true)->setTrigger(trigger);
        return pumpUntil([&] { return b->racer(false)->currentStateName() == state; });
    }

    std::unique_ptr<engine::net::RoomServer> server;
    std::unique_ptr<Device> a, b;
};

}  // namespace

TEST_F(RemoteReactions, TheCopyStumblesWhenHitAndIsHeardWhenKnockedBack) {
    ASSERT_TRUE(copyReaches("Start", "Run"));
    ASSERT_TRUE(copyReaches("Hit", "Hit")) << "in state " << b->racer(false)->currentStateName();
    ASSERT_TRUE(copyReaches("Finish", "Victory")) << "in state " << b->racer(false)->currentStateName();

    // A sound started on B is a rise of its device's voice count.
    int last = b->voices(), started = 0;
    auto listen = [&] {
        const int now = b->voices();
        if (now > last) started += now - last;
        last = now;
    };
    a->racer(true)->setTrigger("Knocked");
    ASSERT_TRUE(pumpUntil([&] {
        listen();
        return b->racer(false)->currentStateName() == "Knocked";
    })) << "in state "
        << b->racer(false)->currentStateName();
    pumpUntil([&] { return listen(), started > 0; }, 0.5);
    EXPECT_EQ(started, 1) << "the knock of the other player's racer is heard, once";
    EXPECT_EQ(a->racer(false)->currentStateName(), "Idle") << "A's copy of B's racer was not touched";
}
