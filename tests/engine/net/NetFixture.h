/*
 * Gives net tests their loop: SetUp starts a server and publishes its address, each added client
 * reports to a Recorder, and pumpUntil turns everything until a condition on those recordings or
 * on serverLog holds. The traffic advances only while frames and the server are pumped, so a test
 * has to pump after each request before it checks the outcome. The configured address, the log and
 * the current runtime are shared by all clients, so a client makes its runtime current before
 * using it, and TearDown puts the address and log echo back.
 */
#pragma once
// A room server and online clients in one process, over real sockets on loopback. Each client is a
// runtime of its own with the small fixture content (two scenes, one networked template); the test
// pumps the server and every client's frames on this thread until a condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/OnlineNetworkService.h"
#include "engine/net/RoomServer.h"
#include "engine/net/ServerAddress.h"
#include "support/FixturePath.h"

namespace net_test {

using engine::net::NetworkCallbacks;
using engine::net::OnlineNetworkService;
using engine::net::RoomInfo;

inline std::string fixtureContent() {
    return testsupport::fixturePath("net/content");
}

// What one client heard, as text, in order.
struct Recorder : NetworkCallbacks {
    // Failures are stored with their reason but without the numeric code, and lists with their
    // size only.
    std::vector<std::string> heard;
    std::vector<RoomInfo> lastRooms;
    void onConnectedToMaster() override { heard.push_back("connected"); }
    void onJoinedLobby() override { heard.push_back("lobby"); }
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        lastRooms = rooms;
        heard.push_back("rooms " + std::to_string(rooms.size()));
    }
    void onCreatedRoom() override { heard.push_back("created"); }
    void onJoinedRoom() override { heard.push_back("joined"); }
    void onCreateRoomFailed(short code, const std::string& m) override {
        heard.push_back("create failed: " + m);
    }
    void onJoinRoomFailed(short code, const std::string& m) override { heard.push_back("join failed: " + m); }
    void onJoinRandomFailed(short code, const std::string& m) override {
        heard.push_back("random failed: " + m);
    }
    void onLeftRoom() override { heard.push_back("left"); }
    void onDisconnected(const std::string& cause) override { heard.push_back("disconnected: " + cause); }
    void onPlayerLeftRoom(int actor) override { heard.push_back("player left " + std::to_string(actor)); }
    void onPlayerReady(int actor) override { heard.push_back("ready " + std::to_string(actor)); }
    void onRaceStartAt(double seconds) override {
        startIn = seconds;
        heard.push_back("start");
    }
    void onRaceResult(const std::vector<int>& o, int players) override {
        order = o;
        resultPlayers = players;
        heard.push_back("result " + std::to_string(o.size()));
    }
    void onFinishRefused(const std::string& reason) override { heard.push_back("finish refused: " + reason); }
    // Stays negative until a start is heard, which tells "not yet" from a start in 0 seconds.
    double startIn = -1;
    std::vector<int> order;
    int resultPlayers = 0;
    // Compares whole entries, so "join failed" alone does not match one with a reason. Nothing
    // here clears heard, so an earlier event still matches when a test waits for a second one.
    bool has(const std::string& s) const { return std::find(heard.begin(), heard.end(), s) != heard.end(); }
};

struct Client {
    engine::Runtime runtime;
    engine::HeadlessHost host;
    // Not owned: the runtime's network system holds the service once the constructor has passed it
    // on.
    OnlineNetworkService* service;
    Recorder recorder;

    Client() : runtime(engine::RuntimeOptions{fixtureContent(), 7}), host(runtime) {
        auto owned = std::make_unique<OnlineNetworkService>(runtime);
        // The pointer is taken before the move, which leaves owned empty.
        service = owned.get();
        runtime.system<engine::net::NetworkSystem>().setService(std::move(owned));
        service->addCallbackTarget(&recorder);
        service->setGameVersion("test");
        service->setAutomaticallySyncScene(true);
        // The same name is in the server's allowedTemplates; the two lists are set separately.
        service->allowRemoteTemplate("NetBox");
        std::string error;
        // Loaded last, so the service is in place before the scene's objects exist. It is EXPECT
        // because ASSERT returns and cannot be used in a constructor.
        EXPECT_TRUE(runtime.loadSceneNow("scenes/NetLobby", error)) << error;
    }
    void frame() {
        // The runtimes take turns on one thread; without this the client before would still be the
        // current one.
        runtime.makeCurrent();
        host.runFrames(1);
    }
    engine::SceneObject* find(const std::string& name) {
        runtime.makeCurrent();
        return runtime.find(name);
    }
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        startServer(baseOptions());
    }
    // The fixture's server: it allows the fixture's one networked template.
    engine::net::RoomServerOptions baseOptions() {
        engine::net::RoomServerOptions options;
        options.dropLinesPerSecond = 1000;
        options.allowedTemplates = {"NetBox"};
        options.log = [this](bool, const std::string& line) { serverLog.push_back(line); };
        return options;
    }
    void startServer(engine::net::RoomServerOptions options) {
        // The old server goes before the new one is built, so a test can call this again with
        // other options and never has two running.
        server.reset();
        server = std::make_unique<engine::net::RoomServer>(std::move(options));
        std::string error;
        // On failure ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(server->start(error)) << error;
        // Must follow start, as the port is asked from the running server.
        engine::net::ServerAddress::setConfigured(engine::net::ServerAddress{"127.0.0.1", server->port()});
    }
    void TearDown() override {
        clients.clear();
        // The log callback writes to serverLog, which is declared after server and would be
        // destroyed first. Ending the server here keeps the vector alive for its last lines.
        server.reset();
        engine::net::ServerAddress::setConfigured(std::nullopt);
        engine::Log::setEcho(true);
    }

    Client& addClient() {
        // Held by pointer, so the returned reference and the recorder's registered address stay
        // valid when the vector grows.
        clients.push_back(std::make_unique<Client>());
        return *clients.back();
    }
    // Connected and welcomed.
    Client& connectedClient() {
        Client& c = addClient();
        EXPECT_TRUE(c.service->connectUsingSettings());
        EXPECT_TRUE(pumpUntil([&] { return c.recorder.has("connected"); }));
        return c;
    }

    // Runs the server and every client until `done` holds or five real seconds pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // The server goes first, so what a client sends in its frame is read in the next round
            // at the earliest.
            server->service(1);
            for (auto& c : clients) c->frame();
            // Tested after a full round, so even a condition that already holds costs one.
            if (done()) return true;
        }
        return false;
    }
    // A few rounds more, for what must not happen.
    void pumpFor(double seconds) {
        // The condition is never true, so the whole time is used and the false result means
        // nothing.
        pumpUntil([] { return false; }, seconds);
    }

    bool serverLogged(const std::string& part) const {
        // Matches part of a line, unlike has, and also sees lines from a server replaced earlier
        // in the test.
        for (const std::string& l : serverLog)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<engine::net::RoomServer> server;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> serverLog;
};

}  // namespace net_test
