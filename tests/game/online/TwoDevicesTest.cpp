// Two devices race online: each is a child process running the shipped game from the lobby screen,
// the room server runs in this process, all over loopback. A third device finds the room full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkService.h"
#include "engine/net/NetworkView.h"
#include "engine/net/RoomServer.h"
#include "engine/net/ServerAddress.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DataPath.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/online/Launcher.h"
#include "game/online/OnlineProgressPins.h"
#include "game/online/OnlineRace.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/MyPlayer.h"
#include "game/raceflow/ProgressRaceBar.h"
#include "support/TempDataDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

enum class Role { First, Second, Third };

struct JoinFailures : engine::net::NetworkCallbacks {
    std::vector<std::string> heard;
    void onJoinRoomFailed(short, const std::string& m) override { heard.push_back(m); }
};

// One device: the lobby screen, the scripted taps of its player, then the race. Returns its report.
json runDevice(Role role, uint16_t port, const fs::path& dataDir) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::DataPath::setPersistentDataPath(dataDir.string());
    engine::net::ServerAddress::setConfigured(engine::net::ServerAddress{"127.0.0.1", port});
    engine::Runtime rt;
    engine::HeadlessHost host(rt);
    std::string error;
    json report;
    // As if the game had started from its first scene, which the level asks for.
    rt.dontDestroyOnLoad(rt.createObject("FromZero"));
    if (!rt.loadSceneNow("scenes/MenuMulti", error)) return {{"error", error}};
    JoinFailures failures;
    engine::net::NetworkService::current().addCallbackTarget(&failures);

    // Frames in step with the real clock, as a device runs them: the server judges poses and finishes
    // by its own clock.
    auto nextFrame = Clock::now();
    auto frameUntil = [&](const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            std::this_thread::sleep_until(nextFrame);
            nextFrame = std::max(nextFrame + std::chrono::microseconds(16667),
                                 Clock::now() - std::chrono::milliseconds(50));
            host.runFrames(1);
            if (done()) return true;
        }
        return false;
    };
    auto launcher = [&] { return rt.findObjectOfType<Launcher>(); };
    auto listed = [&](const std::string& players) -> engine::ui::Button* {
        Launcher* l = launcher();
        if (!l || !l->content) return nullptr;
        for (engine::Transform* entry : l->content->transform().children()) {
            auto* p = entry->find("Players")
                          ? entry->find("Players")->sceneObject().getComponent<engine::ui::Text>()
                          : nullptr;
            auto* n = entry->find("Name")
                          ? entry->find("Name")->sceneObject().getComponent<engine::ui::Text>()
                          : nullptr;
            if (n && p && n->text() == "A" && p->text() == players)
                return entry->sceneObject().getComponent<engine::ui::Button>();
        }
        return nullptr;
    };
    auto racers = [&] { return rt.findAllWithTag("Player"); };
    auto inLevel = [&] { return rt.activeScene().name == "New Level Multi"; };
    auto race = [&] { return inLevel() ? rt.findObjectOfType<OnlineRace>() : nullptr; };
    auto shown = [&](const std::string& name) {
        engine::SceneObject* o = rt.findAny(name);
        return o ? json(o->activeInHierarchy()) : json();
    };
    auto pins = [&] {
        auto* p = rt.findObjectOfType<OnlineProgressPins>();
        engine::SceneObject* mine = MyPlayer::localRacer(rt);
        json j = {{"own", p && p->ownPin && p->ownPin->sceneObject().activeInHierarchy()},
                  {"opponent", p && p->opponentPin && p->opponentPin->sceneObject().activeInHierarchy()},
                  {"levelNumbers", {shown("CurrentLevel"), shown("NextLevel")}}};
        if (p && p->ownPin && p->bar && mine) {
            j["ownAt"] = p->ownPin->anchorMin().x;
            j["ownProgress"] = p->bar->progressAt(mine->transform().position().z);
        }
        return j;
    };
    auto status = [&] {
        OnlineRace* r = race();
        return r && r->status ? r->status->text() : std::string();
    };

    if (!frameUntil([&] { return engine::Log::contains("connected succefully"); }, 10))
        return {{"error", "no connection"}};
    Launcher* l = launcher();
    report["menuShown"] = l->menu && l->menu->activeSelf();
    report["noticeHidden"] = l->tryingText && !l->tryingText->activeSelf();
    switch (role) {
        case Role::First:
            l->roomNameInput->setText("A");
            l->Create();
            break;
        case Role::Second:
        case Role::Third: {
            std::string wanted = role == Role::Second ? "1 /2" : "2 /2";
            if (!frameUntil([&] { return listed(wanted) != nullptr; }, 10))
                return {{"error", "room A not listed as " + wanted}};
            listed(wanted)->press();
            break;
        }
    }
    if (role == Role::Third) {
        frameUntil([&] { return !failures.heard.empty(); }, 10);
        report["joinFailures"] = failures.heard;
        report["scene"] = rt.activeScene().name;
    } else {
        auto bothThere = [&] {
            if (!report.contains("firstStatus") && !status().empty()) report["firstStatus"] = status();
            return inLevel() && racers().size() == 2;
        };
        if (!frameUntil(bothThere, 20)) {
            report["error"] = "the level with both racers never came";
        } else {
            for (engine::SceneObject* r : racers()) {
                auto* view = r->getComponent<engine::net::NetworkView>();
                json one = {{"mine", view && view->isMine()},
                            {"x", r->transform().position().x},
                            {"z", r->transform().position().z}};
                report["atStart"].push_back(one);
            }
            if (race()) race()->Ready();
            report["statusAfterReady"] = status();
            if (!frameUntil([&] { return race() && race()->started(); }, 20))
                return {{"error", "the race never started"}};
            // A little running after the start.
            frameUntil([] { return false; }, 2.5);
            for (engine::SceneObject* r : racers()) {
                auto* view = r->getComponent<engine::net::NetworkView>();
                auto* body = r->getComponent<engine::RigidBody>();
                report["afterStart"].push_back(
                    {{"mine", view && view->isMine()},
                     {"z", r->transform().position().z},
                     {"constraints", body ? static_cast<int>(body->constraints()) : -1},
                     {"kinematic", body && body->isKinematic()}});
            }
            report["pinsRacing"] = pins();
            engine::SceneObject* restart = rt.findAny("RestartButton");
            report["pauseOffersRestart"] = restart ? json(restart->activeSelf()) : json();
            // On to the finish card, whoever wins.
            if (!frameUntil([&] { return race() && race()->cardShown(); }, 90)) {
                report["error"] = "no finish card";
                for (engine::SceneObject* r : racers())
                    report["atEnd"].push_back({r->transform().position().x, r->transform().position().y,
                                               r->transform().position().z});
            } else {
                report["won"] = race()->won();
                report["order"] = race()->agreedOrder();
                report["me"] = engine::net::NetworkService::current().localActor();
                report["standings"] = race()->standingsText();
                report["reason"] = race()->reasonText ? race()->reasonText->text() : "";
                report["stars"] = {shown("Star 1"), shown("Star 2"), shown("Star 3")};
                report["pinsAtCard"] = pins();
                engine::SceneObject* mine = MyPlayer::localRacer(rt);
                auto* place = mine ? mine->getComponent<HandleClassement>() : nullptr;
                report["placeShown"] =
                    place && place->classementText ? place->classementText->text() : std::string();
            }
        }
        report["scene"] = rt.activeScene().name;
        // Stay in the room a while, so the other device's report still sees this racer.
        frameUntil([] { return false; }, 2);
    }
    for (const auto& e : engine::Log::entries()) report["log"].push_back(e.text);
    engine::net::NetworkService::current().removeCallbackTarget(&failures);
    return report;
}

pid_t startDevice(Role role, uint16_t port, const fs::path& dir) {
    fs::create_directories(dir);
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            json r = runDevice(role, port, dir / "data");
            std::ofstream(dir / "report.json") << r.dump();
        } catch (const std::exception& e) {
            std::ofstream(dir / "report.json") << json{{"error", e.what()}}.dump();
            code = 1;
        }
        ::_exit(code);
    }
    return pid;
}

json readReport(const fs::path& dir) {
    std::ifstream in(dir / "report.json");
    json j = json::parse(in, nullptr, false);
    return j.is_discarded() ? json{{"error", "no report"}} : j;
}

bool logged(const json& report, const std::string& line) {
    if (!report.contains("log")) return false;
    for (const auto& l : report["log"])
        if (l == line) return true;
    return false;
}

}  // namespace

TEST(TwoDevices, SecondPlayerFollowsIntoTheLevelBothRacersRunAndAThirdIsTurnedAway) {
    engine::Log::setEcho(false);
    engine::net::RoomServerOptions options;
    options.log = [](bool, const std::string&) {};
    engine::net::RoomServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    fs::path root = testsupport::uniqueTempDir("online");

    auto pumpUntil = [&](const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            server.service(2);
            if (done()) return true;
        }
        return false;
    };
    auto roomHas = [&](int players) {
        auto rooms = server.rooms();
        return rooms.size() == 1 && rooms[0].name == "A" && rooms[0].playerCount == players;
    };
    std::vector<pid_t> running;
    auto exited = [&](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == pid;
    };

    pid_t first = startDevice(Role::First, server.port(), root / "first");
    bool roomMade = pumpUntil([&] { return roomHas(1); }, 30);
    pid_t second = roomMade ? startDevice(Role::Second, server.port(), root / "second") : -1;
    bool roomFull = roomMade && pumpUntil([&] { return roomHas(2); }, 30);
    pid_t third = roomFull ? startDevice(Role::Third, server.port(), root / "third") : -1;
    std::vector<pid_t> pending;
    for (pid_t p : {first, second, third})
        if (p > 0) pending.push_back(p);
    pumpUntil(
        [&] {
            std::erase_if(pending, exited);
            return pending.empty();
        },
        180);
    for (pid_t p : pending) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
    ASSERT_TRUE(roomMade);
    ASSERT_TRUE(roomFull);

    json a = readReport(root / "first"), b = readReport(root / "second"), c = readReport(root / "third");
    ASSERT_FALSE(a.contains("error")) << a.dump();
    ASSERT_FALSE(b.contains("error")) << b.dump();
    ASSERT_FALSE(c.contains("error")) << c.dump();

    for (const json* r : {&a, &b, &c}) {
        EXPECT_TRUE((*r)["menuShown"].get<bool>());
        EXPECT_TRUE((*r)["noticeHidden"].get<bool>());
        for (const char* line : {"awake", "try to connect...", "connected succefully"})
            EXPECT_TRUE(logged(*r, line)) << line;
    }
    EXPECT_TRUE(logged(a, "Create"));
    EXPECT_TRUE(logged(a, "join succefully"));
    EXPECT_TRUE(logged(a, "game started // playerCount: 1"));
    EXPECT_TRUE(logged(b, "join succefully"));
    EXPECT_TRUE(logged(b, "game started // playerCount: 2"));
    EXPECT_EQ(a["scene"], "New Level Multi");
    EXPECT_EQ(b["scene"], "New Level Multi");
    EXPECT_EQ(c["scene"], "MenuMulti");
    EXPECT_EQ(c["joinFailures"], json::array({"Game full"}));

    // Each device holds its own racer and a copy of the other's; the first player stands at the first
    // spawn point, the second at the second.
    auto mineX = [](const json& r, bool mine) {
        for (const auto& one : r["atStart"])
            if (one["mine"] == mine) return one["x"].get<double>();
        return 99.0;
    };
    ASSERT_EQ(a["atStart"].size(), 2u);
    ASSERT_EQ(b["atStart"].size(), 2u);
    EXPECT_NEAR(mineX(a, true), -1.5, 0.3);
    EXPECT_NEAR(mineX(b, true), 1.5, 0.3);
    EXPECT_NEAR(mineX(a, false), 1.5, 0.5);
    EXPECT_NEAR(mineX(b, false), -1.5, 0.5);

    // Alone in the room the first player hears it waits for an opponent; the second finds one there.
    // A slow first device (the sanitizer build) may only show its screen once the second has joined.
    EXPECT_TRUE(a["firstStatus"] == "Waiting for an opponent..." ||
                a["firstStatus"] == "Opponent joined: press READY")
        << a["firstStatus"];
    EXPECT_EQ(b["firstStatus"], "Press READY to race");

    // After the countdown both racers run on both devices: the own racer by its physics, the copy by
    // the owner's poses, held kinematic.
    for (const json* r : {&a, &b}) {
        ASSERT_EQ((*r)["afterStart"].size(), 2u) << r->dump();
        for (const auto& one : (*r)["afterStart"]) {
            EXPECT_EQ(one["constraints"], 112);
            EXPECT_GT(one["z"].get<double>(), 5.0) << r->dump();
            EXPECT_EQ(one["kinematic"].get<bool>(), !one["mine"].get<bool>());
        }
    }
    // Both race to the end and agree: one order of the two, one winner.
    ASSERT_EQ(a["order"].size(), 2u) << a.dump();
    EXPECT_EQ(a["order"], b["order"]);
    EXPECT_NE(a["won"], b["won"]);
    EXPECT_EQ(a["won"].get<bool>(), a["order"][0] == a["me"]);
    EXPECT_NE(a["standings"].get<std::string>().find("1. "), std::string::npos);

    // While they run, each screen pins both racers on the bar, the own pin where the bar puts this
    // racer, with no level numbers at its ends; the card says who crossed first, and shows no level
    // stars and no pins.
    for (const json* r : {&a, &b}) {
        const json& p = (*r)["pinsRacing"];
        EXPECT_TRUE(p["own"].get<bool>()) << p.dump();
        EXPECT_TRUE(p["opponent"].get<bool>()) << p.dump();
        EXPECT_EQ(p["levelNumbers"], json::array({false, false}));
        // A restart of one device's level would leave the room's race behind.
        EXPECT_EQ((*r)["pauseOffersRestart"], false);
        EXPECT_GT(p["ownAt"].get<double>(), 0.0) << p.dump();
        // The pin follows the racer every frame; the report reads both after the same frame.
        EXPECT_NEAR(p["ownAt"].get<double>(), p["ownProgress"].get<double>(), 0.02) << p.dump();
        const json& atCard = (*r)["pinsAtCard"];
        EXPECT_FALSE(atCard["own"].get<bool>() || atCard["opponent"].get<bool>()) << atCard.dump();
        EXPECT_EQ((*r)["stars"], json::array({false, false, false}));
        // The place on the playing screen is the agreed one, whatever this device saw at the line.
        EXPECT_EQ((*r)["placeShown"], (*r)["won"].get<bool>() ? "1" : "2");
        EXPECT_EQ((*r)["reason"],
                  (*r)["won"].get<bool>() ? "You crossed the line first" : "username crossed the line first");
    }
    fs::remove_all(root);
}
