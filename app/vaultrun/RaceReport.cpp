/*
 * Collects the facts about the running race that a report needs. One file-wide record holds the
 * followed GameManager and how its level ended: observe attaches a listener, the listener fills
 * the record, and finished, victory and endTime read it. The racers, the enemies and the final
 * time are instead read from the scene at each call. observe has to run before the level ends,
 * since an end sent earlier is not recorded.
 */
#include "RaceReport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/course/FinishLineSc.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/persistence/SaveNotices.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/PlayerControl.h"

namespace {

using nlohmann::json;

// The level being watched; one runtime per process runs at a time.
struct Watch {
    engine::Ref<GameManager> manager;
    bool ended = false;
    bool victory = false;
    double endTime = 0;
};
Watch g_watch;

// Only the first end of a level counts; a later one changes neither the result nor the time.
void onGameEnd(bool isVictory) {
    if (g_watch.ended) return;
    g_watch.ended = true;
    g_watch.victory = isVictory;
    g_watch.endTime = engine::Time::timeAsDouble();
}

double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

struct Racer {
    engine::SceneObject* object;
    int arrival;  // index in the finished list, or -1
};

// Without a standings table every arrival stays -1, and the order rests on z alone.
std::vector<Racer> collectRacers(engine::Runtime& runtime) {
    std::vector<Racer> out;
    Classement* table = FinishLineSc::standings(runtime);
    runtime.forEachObject([&](engine::SceneObject& o) {
        if (!o.getComponent<PlayerControl>() || (!o.compareTag("Player") && !o.compareTag("Bot"))) return;
        int arrival = -1;
        if (table)
            for (size_t i = 0; i < table->finishedPlayers.size(); ++i)
                if (table->finishedPlayers[i].get() == &o) {
                    arrival = static_cast<int>(i);
                    break;
                }
        out.push_back({&o, arrival});
    });
    // Arrivals 1, -1 (z 80), 0 and -1 (z 95) sort to 0, 1, z 95, z 80. The stable sort keeps
    // racers at the same z in the order they were visited.
    std::stable_sort(out.begin(), out.end(), [](const Racer& a, const Racer& b) {
        if ((a.arrival >= 0) != (b.arrival >= 0)) return a.arrival >= 0;
        if (a.arrival >= 0) return a.arrival < b.arrival;
        return a.object->transform().position().z > b.object->transform().position().z;
    });
    return out;
}

}  // namespace

void RaceReport::observe(engine::Runtime&) {
    GameManager* manager = GameManager::Instance();
    // This early return makes a call on every frame cheap and adds the listener once for each
    // manager followed.
    if (!manager || g_watch.manager.get() == manager) return;
    // A new manager means a new level, so the previous result must go before the listener can
    // report again.
    g_watch = Watch{};
    g_watch.manager = manager;
    manager->OnGameEnd.AddListener(&onGameEnd);
}

// Calls observe itself, so polling this alone is enough to follow the level. It turns false again
// when another manager takes over.
bool RaceReport::finished(engine::Runtime& runtime) {
    observe(runtime);
    return g_watch.ended;
}

bool RaceReport::victory() {
    return g_watch.victory;
}

double RaceReport::endTime() {
    return g_watch.endTime;
}

nlohmann::ordered_json RaceReport::racers(engine::Runtime& runtime, const RacerKeys& more) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Racer& r : collectRacers(runtime)) {
        auto* place = r.object->getComponent<HandleClassement>();
        nlohmann::ordered_json entry;
        entry["name"] = r.object->name();
        entry["tag"] = r.object->tag();
        // The place comes from the racer's own component, while "finished" below comes from the
        // standings table.
        entry["finalPlace"] = place ? place->finalPlace : 0;
        entry["finished"] = r.arrival >= 0;
        entry["z"] = rounded(r.object->transform().position().z);
        // An empty function is skipped; a given one runs after the fixed keys, so the keys it adds
        // come last.
        if (more) more(*r.object, entry);
        out.push_back(std::move(entry));
    }
    return out;
}

nlohmann::ordered_json RaceReport::courseEnemies(engine::Runtime& runtime) {
    const FinishLine* finish = FinishLine::Instance();
    const engine::Transform* platform = finish ? &finish->transform() : nullptr;
    int total = 0, down = 0;
    for (EnemyController* enemy : runtime.findObjectsOfType<EnemyController>(true)) {
        // Enemies parented under the finish platform are left out along with bosses. Without a
        // finish line only bosses are.
        if (enemy->isBoss || (platform && enemy->transform().isChildOf(platform))) continue;
        ++total;
        if (enemy->HP() <= 0) ++down;
    }
    return nlohmann::ordered_json{{"total", total}, {"down", down}};
}

double RaceReport::finalTime(engine::Runtime& runtime) {
    engine::SceneObject* local = runtime.findWithTag("Player");
    auto* place = local ? local->getComponent<HandleClassement>() : nullptr;
    return place ? rounded(place->time) : 0.0;
}

bool RaceReport::saved() {
    return SaveNotices::allSaved();
}

// Recoveries come before failures, joined by single spaces. With no lines the result is JSON null,
// not "", so a reader can test is_string.
nlohmann::ordered_json RaceReport::saveNotice() {
    std::string text;
    std::vector<std::string> lines = SaveNotices::recoveries();
    for (std::string& line : SaveNotices::failures()) lines.push_back(std::move(line));
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}
