#include "game/course/builder/EndlessCourse.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/course/builder/CourseBuilder.h"

namespace course {

using nlohmann::json;

namespace {

// Deterministic on every platform: the standard library's distributions are not.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }
    int below(int n) { return static_cast<int>(next() * n) % n; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(below(static_cast<int>(from.size())))];
    }

private:
    std::uint32_t state_;
};

// The course is at its hardest from this share of its segments on.
constexpr double kRampShare = 0.6;
const std::set<std::string> kHitting = {"sweeper", "pendulum", "pushWalls"};
constexpr int kRunBeforeHitting = 30;

const std::vector<std::string> kThemes = {"day",  "sunset", "dusk",  "candy", "mint",
                                          "lava", "frost",  "night", "desert"};

// One segment at `hard` from 0 (the start) to 1 (the hardest).
json segmentAt(Dice& dice, double hard) {
    const double side = dice.next() < 0.5 ? -2.5 : 2.5;
    // No guns: a gun goes on slowing every bot it hits, and the pack would never get away.
    std::vector<std::string> kinds = {"run", "vault", "slide", "crates", "glass", "booster", "enemy"};
    if (hard > 0.15)
        kinds.insert(kinds.end(), {"gap", "climb", "sideWalls", "jumpPad", "sweeper", "movingPlatforms"});
    if (hard > 0.4) kinds.insert(kinds.end(), {"pendulum", "pushWalls", "spinningDiscs", "sweeper", "gap"});
    const std::string kind = dice.pick(kinds);
    const int more = static_cast<int>(hard * 3);  // extra rows, bars, panes as it grows harder
    const double quick = 1 - 0.4 * hard;          // moving pieces turn faster
    json s = {{"type", kind}};
    if (kind == "run") s["length"] = 20 + dice.below(3) * 10;
    if (kind == "vault") {
        s["rows"] = 1 + more;
        s["layout"] = dice.next() < 0.5 ? "full" : "stagger";
    }
    if (kind == "slide") s["bars"] = 1 + more;
    if (kind == "crates") s["rows"] = 2 + more;
    if (kind == "glass") s["panes"] = 1 + more;
    if (kind == "booster") s["x"] = side;
    if (kind == "enemy") {
        s["side"] = side < 0 ? "left" : "right";
        s["reach"] = 5;
    }
    if (kind == "gap") s["length"] = 6 + static_cast<int>(hard * 4);
    if (kind == "climb") s["count"] = 1 + more / 2 + dice.below(2);
    if (kind == "sideWalls") s["length"] = 14 + static_cast<int>(hard * 10);
    if (kind == "jumpPad") s["gap"] = 12 + static_cast<int>(hard * 4);
    if (kind == "sweeper") {
        s["period"] = 4.5 * quick;
        s["reverse"] = dice.next() < 0.5;
    }
    if (kind == "movingPlatforms") {
        s["count"] = 2 + more / 2;
        s["travel"] = 0.4 + 0.4 * hard;
        s["period"] = 4.5 * quick;
    }
    if (kind == "pendulum") {
        s["count"] = 2 + more / 2;
        s["period"] = 3.4 * quick;
    }
    if (kind == "pushWalls") {
        s["count"] = 2 + more / 2;
        s["period"] = 3 * quick;
    }
    if (kind == "spinningDiscs") {
        s["count"] = 2 + more / 2;
        s["period"] = 9 * quick;
    }
    return s;
}

}  // namespace

std::uint32_t EndlessCourse::dailySeed(int year, int month, int day) {
    return static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
}

json EndlessCourse::description(std::uint32_t seed) {
    Dice dice(seed);
    json segments = json::array({{{"type", "run"}, {"length", 20}}});
    for (int i = 0; i < kSegments; ++i) {
        json s = segmentAt(dice, std::min(1.0, static_cast<double>(i) / (kSegments * kRampShare)));
        // A racer landing from a leap or leaving a booster's line needs a moment to read a piece that
        // hits: one straight after the other was met blind.
        if (kHitting.count(s["type"].get<std::string>()) && segments.back()["type"] != "run")
            segments.push_back({{"type", "run"}, {"length", kRunBeforeHitting}});
        segments.push_back(std::move(s));
    }
    json d = {{"level", 1 + static_cast<int>(seed % 997)},
              {"maxLevel", 1},
              {"bots", 5},
              {"theme", kThemes[seed % kThemes.size()]},
              {"scene", "Endless"},
              {"finish", {{"enemies", 8}, {"boss", true}}},
              {"pace", {{"player", 0.0002}, {"bots", 0.0002}}}};
    // The level's finish screen stays off: it would count the run as a level passed.
    d["uiOverrides"] =
        json::array({{{"path", "MainCanvas"}, {"type", "UIOperations"}, {"enabled", false}},
                     {{"path", "MainCanvas/PlayingScreen/RaceProgressBar"}, {"active", false}}});
    json run = {{"template", "templates/EndlessUI"}, {"name", "Endless Run"}};
    run["overrides"] = json::array({{{"type", "EndlessRun"}, {"fields", {{"seed", seed}}}}});
    d["extraObjects"] = json::array({run});
    // Where the builder asks for track first (before a hole, after a leap for an enemy), give it a run.
    d["segments"] = segments;
    for (int repair = 0; repair < 4 * kSegments; ++repair) {
        ojson scene;
        std::string error;
        if (CourseBuilder::build(d, scene, error)) break;
        const size_t at = error.rfind("segment ", 0) == 0 ? std::stoul(error.substr(8)) : 0;
        if (at == 0 || at >= d["segments"].size()) break;
        const json run = {{"type", "run"}, {"length", 30}};
        d["segments"].insert(d["segments"].begin() + static_cast<std::ptrdiff_t>(at), run);
    }
    return d;
}

}  // namespace course
