/*
 * Plays one race without a window, from the boot scene to a JSON report. The run goes through the
 * boot scene to the home scene, opens the level or the endless course, touches the start area and
 * then steps frames until the race ends or its time runs out. Along the way the before-frame hook
 * samples draw calls and steers the expert pilot, while the loop's stop condition also gathers
 * traces, sight figures and states. A step that fails returns false before the report is written.
 */
#include "HeadlessRace.h"

#include <cmath>

#include "DrawCallPeak.h"
#include "ExpertPilot.h"
#include "RaceReport.h"
#include "RaceSight.h"
#include "RaceStates.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/ScenarioRunner.h"
#include "engine/ui/RectTransform.h"
#include "game/course/EndlessLauncher.h"
#include "game/course/EndlessRun.h"
#include "game/course/MovingObstacleSc.h"
#include "game/course/RaceAutopilot.h"
#include "game/profile/ResourceManager.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/StartGameController.h"

namespace {

using nlohmann::json;

// These caps count frames, not seconds, so a scene that never arrives ends in an error instead of
// an endless wait.
constexpr long long kBootFrameCap = 600;
constexpr long long kLoadFrameCap = 60;
// Frames between the level's first frame and the touch: every start-up call has run by then.
constexpr long long kSettleFrames = 5;

// Keeps three decimals: 12.34567 becomes 12346 after scaling and rounding, then 12.346.
double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// The centre of the start area on the screen; false when the level has none.
bool startAreaPoint(engine::Runtime& runtime, engine::vec2& point) {
    // An area without a RectTransform has no place on the screen to touch, so it counts as missing
    // too.
    auto* area = runtime.findObjectOfType<StartGameController>();
    if (!area) return false;
    auto* rect = area->getComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    point = rect->screenRect(nullptr).center();
    return true;
}

}  // namespace

bool HeadlessRace::run(const HeadlessRaceOptions& options, nlohmann::ordered_json& report,
                       std::string& error) {
    engine::Runtime runtime(engine::RuntimeOptions{options.contentDir, options.seed});
    runtime.makeCurrent();
    engine::HeadlessHost host(runtime);
    DrawCallPeak drawCalls(host);
    ExpertPilot expert;
    // Stays false until the start touch is released: the expert drives the same pointer, and would
    // otherwise lift it or move it during the touch.
    bool piloting = false;
    // The host's one before-frame hook: before each frame the previous one's statistics are final.
    host.setBeforeFrame([&](long long) {
        drawCalls.sample();
        if (piloting) expert.beforeFrame(runtime);
    });
    // Level 3 gives "Level_3". The name is looked up before booting, so a wrong number fails at
    // once and not after the boot frames.
    const std::string level = options.endless ? "Endless" : "Level_" + std::to_string(options.level);
    if (!options.endless && !runtime.sceneByName(level)) {
        error = "scene '" + level + "' is not in the build list of " + runtime.contentDir();
        return false;
    }
    if (!runtime.loadScene(0)) {
        error = "no boot scene in the build list of " + runtime.contentDir();
        return false;
    }

    // The boot scene leaves "FromZero" behind and opens the home scene, which keeps the resources.
    const bool home = host.runUntil([&] { return ResourceManager::Instance() != nullptr; }, kBootFrameCap);
    if (!home) {
        error = "the boot scene never reached the home scene";
        return false;
    }
    if (options.endless) {
        if (!EndlessLauncher::launch(runtime, static_cast<std::uint32_t>(options.seed), error)) return false;
    } else {
        // As the level map does: the level number first, then the level itself.
        ResourceManager::Instance()->currentLevel = options.level;
        runtime.loadScene(level);
    }
    // The scene name alone is not enough: the GameManager must exist as well, since the race is
    // started and checked through it.
    if (!host.runUntil([&] { return runtime.activeScene().name == level && GameManager::Instance(); },
                       kLoadFrameCap)) {
        error =
            "level '" + level + "' did not open (no GameManager, or it sent the game back to the boot scene)";
        return false;
    }
    host.runFrames(kSettleFrames);
    RaceReport::observe(runtime);

    // Either pilot needs a tagged racer, but only the bot becomes a component on it. The expert
    // works from the before-frame hook once piloting is set.
    if (options.pilot != HeadlessRaceOptions::Pilot::None) {
        engine::SceneObject* local = runtime.findWithTag("Player");
        if (!local) {
            error = "level '" + level + "' has no racer tagged \"Player\" to steer";
            return false;
        }
        if (options.pilot == HeadlessRaceOptions::Pilot::Bot)
            local->addComponent<RaceAutopilot>()->drawLikeABot();
    }
    RaceStates states;

    engine::vec2 touch;
    if (!startAreaPoint(runtime, touch)) {
        error = "level '" + level + "' has no start area to touch";
        return false;
    }
    // Press and release each get a frame of their own, so that the game sees the pointer go down
    // before it comes up.
    runtime.input().setPointer(true, touch);
    host.runFrames(1);
    runtime.input().setPointer(false, touch);
    host.runFrames(1);
    piloting = options.pilot == HeadlessRaceOptions::Pilot::Expert;
    GameManager* game = GameManager::Instance();
    if (!game || !game->isGameStart) {
        error = "the touch on the start area did not start the race";
        return false;
    }

    // The clock starts after the touch, so boot and loading do not use up maxSeconds. The frame
    // cap is a backstop should game time advance too slowly: 300 seconds without linger gives (300
    // + 0 + 60) * 600 = 216000 frames.
    const double started = engine::Time::timeAsDouble();
    const long long frameCap = static_cast<long long>((options.maxSeconds + options.linger + 60) * 600);
    RaceSight sight;
    nlohmann::ordered_json trace = nlohmann::ordered_json::object();
    for (const std::string& spec : options.traces) trace[spec] = nlohmann::ordered_json::array();
    EndlessRun* endless = options.endless ? runtime.findObjectOfType<EndlessRun>() : nullptr;
    if (options.endless && !endless) {
        error = "the endless course has no EndlessRun";
        return false;
    }
    host.runUntil(
        [&] {
            for (const std::string& spec : options.traces) {
                // Parentheses matter here: with braces the JSON library may wrap the value in a
                // one-element array.
                nlohmann::ordered_json value(engine::ScenarioRunner::readValue(runtime, spec));
                trace[spec].push_back(std::move(value));
            }
            // Sampling stops at the finish, so the linger time does not change the sight figures.
            if (!RaceReport::finished(runtime)) sight.sample(runtime, engine::Time::deltaTime());
            states.note(runtime);
            const double now = engine::Time::timeAsDouble();
            // Linger applies to levels only. A level finished at 42 with a linger of 3 runs on to
            // 45, unless maxSeconds since the start is reached first.
            if (endless) return endless->over() || now - started >= options.maxSeconds;
            if (RaceReport::finished(runtime))
                return now >= RaceReport::endTime() + options.linger || now - started >= options.maxSeconds;
            return now - started >= options.maxSeconds;
        },
        frameCap);

    // Read after the loop, so a race that finishes on the last allowed frame still counts as ended
    // and not as a timeout.
    const bool ended = RaceReport::finished(runtime);
    report = nlohmann::ordered_json::object();
    if (endless)
        report["mode"] = "endless";
    else
        report["level"] = options.level;
    report["seed"] = options.seed;
    report["pilot"] = options.pilot == HeadlessRaceOptions::Pilot::Bot      ? "bot"
                      : options.pilot == HeadlessRaceOptions::Pilot::Expert ? "expert"
                                                                            : "none";
    if (endless)
        report["result"] = endless->over() ? "over" : "timeout";
    else
        report["result"] = !ended ? "timeout" : RaceReport::victory() ? "victory" : "defeat";
    report["gameTime"] = rounded(engine::Time::timeAsDouble());
    report["finalTime"] = RaceReport::finalTime(runtime);
    if (endless) {
        report["distance"] = endless->distance();
        report["best"] = endless->best();
    }
    report["frames"] = engine::Time::frameCount();
    // Hits by moving pieces, only on a course that has pieces that hit: other reports keep their bytes.
    std::vector<const MovingObstacleSc*> hitters;
    for (const MovingObstacleSc* piece : runtime.findObjectsOfType<MovingObstacleSc>())
        if (piece->hitsRacers) hitters.push_back(piece);
    // Adds the sight figures to each racer's entry, then the hits summed over the pieces collected
    // above.
    report["racers"] = RaceReport::racers(runtime, [&](const engine::SceneObject& racer, auto& entry) {
        const nlohmann::ordered_json figures = sight.figures(racer);
        for (auto it = figures.begin(); it != figures.end(); ++it) entry[it.key()] = it.value();
        if (hitters.empty()) return;
        int hits = 0;
        for (const MovingObstacleSc* piece : hitters) hits += piece->hitsOn(racer);
        entry["obstacleHits"] = hits;
    });
    report["courseEnemies"] = RaceReport::courseEnemies(runtime);
    report["saved"] = RaceReport::saved();
    report["saveNotice"] = RaceReport::saveNotice();
    report["onScreen"] = sight.onScreen();
    // Dumps are read once, from the state the race ended in, whereas traces hold a value from
    // every check of the stop condition.
    if (!options.dumps.empty()) {
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const std::string& spec : options.dumps)
            values[spec] = nlohmann::ordered_json(engine::ScenarioRunner::readValue(runtime, spec));
        report["values"] = std::move(values);
    }
    if (!options.traces.empty()) report["trace"] = std::move(trace);
    report["states"] = states.report();
    // No before-frame hook follows the last frame; highest() takes that frame in itself.
    report["maxDrawCalls"] = drawCalls.highest();
    return true;
}
