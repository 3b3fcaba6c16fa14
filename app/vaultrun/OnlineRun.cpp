/*
 * Plays one race over the network at the real clock's pace and turns its outcome into JSON.
 * Control passes through a chain of waits: connected, in a room, in the level with a local racer,
 * and, after Ready, the card shown. Each wait goes through the frameUntil lambda, where the game's
 * frames run, so no state changes between two waits. The server address has to be configured and
 * the callback target added before the first frame. A wait that fails before Ready ends in an
 * error, while a timeout after it still gives a report.
 */
#include "OnlineRun.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "ExpertPilot.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkService.h"
#include "engine/net/NetworkView.h"
#include "engine/net/ServerAddress.h"
#include "game/course/RaceAutopilot.h"
#include "game/online/Launcher.h"
#include "game/online/OnlineRace.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/MyPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Compared with the active scene's name to tell the race from the menu.
constexpr const char* kLevel = "New Level Multi";
// Real seconds, since frameUntil measures them on the steady clock.
constexpr double kLingerSeconds = 3;

// What the room service answers that the run waits on.
struct Answers : engine::net::NetworkCallbacks {
    // An empty string stands for "no disconnection reported"; the waits and error texts below test
    // it that way.
    std::string disconnected;
    bool joinFailed = false;
    void onDisconnected(const std::string& cause) override { disconnected = cause; }
    void onJoinRoomFailed(short, const std::string&) override { joinFailed = true; }
};

// Keeps three decimals: 48.20649 becomes 48206.49, then 48206, then 48.206.
double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

bool OnlineRun::run(const OnlineRunOptions& options, nlohmann::ordered_json& report, std::string& error) {
    std::string why;
    auto address = engine::net::ServerAddress::parse(options.server, why);
    if (!address) {
        error = "--online: " + why;
        return false;
    }
    // Set before the menu scene loads, because the menu is what connects.
    engine::net::ServerAddress::setConfigured(*address);
    engine::Runtime runtime(engine::RuntimeOptions{options.contentDir, options.seed});
    runtime.makeCurrent();
    engine::HeadlessHost host(runtime);
    ExpertPilot expert;
    // Only the expert needs a hook before each frame; the bot pilot is a component, added below
    // once the local racer exists.
    if (options.pilot == HeadlessRaceOptions::Pilot::Expert)
        host.setBeforeFrame([&](long long) { expert.beforeFrame(runtime); });
    // As if the game had come from its first scene, which the level asks for.
    runtime.dontDestroyOnLoad(runtime.createObject("FromZero"));
    // Checked up front, so a missing scene gives its own reason instead of a wait that runs out.
    if (!runtime.sceneByName("MenuMulti") || !runtime.sceneByName(kLevel)) {
        error = "the online scenes are not in the build list of " + runtime.contentDir();
        return false;
    }
    runtime.loadScene("MenuMulti");
    Answers answers;
    auto& service = engine::net::NetworkService::current();
    service.addCallbackTarget(&answers);

    // Shared by all the waits, so the pace carries over from one to the next.
    auto next = Clock::now();
    // Returns true only when done() holds after a frame, and false when the real time is up. The
    // condition is not tested before the first frame, so even one that already holds costs a
    // frame.
    auto frameUntil = [&](const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            // Returns at once when the deadline has passed. The deadline may lag the clock by 50
            // ms at most, so after a 200 ms frame about three frames follow without sleep, not
            // twelve.
            std::this_thread::sleep_until(next);
            // Frames keep the real clock's pace; a slow frame is not caught up by a burst.
            next = std::max(next + std::chrono::microseconds(16667),
                            Clock::now() - std::chrono::milliseconds(50));
            host.runFrames(1);
            if (done()) return true;
        }
        return false;
    };
    // Reads everything while the scene and the room still exist, and only then lingers and
    // disconnects. It returns true for a timeout too, since that is a result and not an error.
    auto finish = [&](const std::string& result) {
        report = nlohmann::ordered_json::object();
        report["mode"] = "online";
        report["server"] = address->toString();
        // Outside a room the requested name is reported, which is empty when any room would do.
        report["room"] = service.currentRoom() ? service.currentRoom()->name : options.room;
        report["result"] = result;
        // Null once the level is no longer the active scene; then the time is 0, the order is
        // empty and there is no card.
        OnlineRace* race =
            runtime.activeScene().name == kLevel ? runtime.findObjectOfType<OnlineRace>() : nullptr;
        // The time at the line: the racer's own timer runs on through the fight.
        report["finalTime"] = race && race->finishedHere() ? rounded(race->finalTime()) : 0.0;
        report["me"] = service.localActor();
        report["order"] = nlohmann::ordered_json::array();
        nlohmann::ordered_json racers = nlohmann::ordered_json::array();
        for (engine::SceneObject* r : runtime.findAllWithTag("Player")) {
            auto* view = r->getComponent<engine::net::NetworkView>();
            if (!view) continue;
            // A finalPlace of 0 means not arrived, and a racer without the component counts as
            // unfinished.
            auto* t = r->getComponent<HandleClassement>();
            racers.push_back({{"id", view->ownerActor()},
                              {"name", view->isMine() ? service.playerName() : view->ownerName()},
                              {"mine", view->isMine()},
                              {"z", rounded(r->transform().position().z)},
                              {"finished", t && t->finalPlace > 0}});
        }
        // The order comes from the ids the race agreed on; the racers array follows the tag lookup
        // and says nothing about places.
        if (race)
            for (int id : race->agreedOrder()) {
                report["order"].push_back({{"id", id}, {"name", race->nameOf(id)}});
            }
        report["racers"] = racers;
        // The key exists only when the card was shown, so a reader must test for it.
        if (race && race->cardShown())
            report["card"] = {{"reason", race->verdictText()}, {"standings", race->standingsText()}};
        // rfind from position 0 is a prefix test. Lines logged during the linger below come too
        // late for the report.
        report["log"] = nlohmann::ordered_json::array();
        for (const auto& e : engine::Log::entries())
            if (e.text.rfind("Online race:", 0) == 0 || e.text.rfind("Network:", 0) == 0)
                report["log"].push_back(e.text);
        // A moment more in the room, so the other game's report still sees this racer.
        frameUntil([] { return false; }, kLingerSeconds);
        // Removed before disconnecting, so the service holds no pointer to this local object when
        // the function returns.
        service.removeCallbackTarget(&answers);
        service.disconnect();
        return true;
    };

    // A refusal ends the wait early as well, so isConnected is asked again to tell the two apart.
    if (!frameUntil([&] { return service.isConnected() || !answers.disconnected.empty(); }, 10) ||
        !service.isConnected()) {
        error = "no room server at " + address->toString() +
                (answers.disconnected.empty() ? "" : " (" + answers.disconnected + ")");
        return false;
    }
    frameUntil([] { return false; }, 0.1);  // the lobby's own answers first
    if (options.room.empty()) {
        if (Launcher* l = runtime.findObjectOfType<Launcher>()) l->JoinRandom();
    } else {
        service.joinRoom(options.room);
        frameUntil([&] { return service.inRoom() || answers.joinFailed; }, 10);
        // Reached when the join failed and also when no answer came within 10 seconds.
        if (!service.inRoom()) service.createRoom(options.room, Launcher::kMaxPlayers);
    }
    // Looked up anew on each call, since a frame may change the scene and leave a kept pointer
    // dangling.
    auto race = [&]() -> OnlineRace* {
        return runtime.activeScene().name == kLevel ? runtime.findObjectOfType<OnlineRace>() : nullptr;
    };
    // Both are needed: the lines below use the race and the local racer without a null check.
    if (!frameUntil([&] { return race() && MyPlayer::localRacer(runtime); }, 20)) {
        error = "never reached the race" +
                (answers.disconnected.empty() ? "" : " (" + answers.disconnected + ")");
        return false;
    }
    if (options.pilot == HeadlessRaceOptions::Pilot::Bot)
        MyPlayer::localRacer(runtime)->addComponent<RaceAutopilot>();
    race()->Ready();
    bool card = frameUntil([&] { return race() && race()->cardShown(); }, options.maxSeconds);
    if (!card) return finish("timeout");
    // No frame has run since the card was seen, so race() is still there; won() is read before
    // finish runs its linger frames.
    return finish(race()->won() ? "victory" : "defeat");
}
