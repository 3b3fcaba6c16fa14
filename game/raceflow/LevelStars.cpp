/*
 * Rates races and keeps the best stars and time of each level in a JSON object keyed by level
 * number. Reading goes through readFile, which treats a missing file as an empty success and
 * unusable content as a failure. Nothing is cached, so each load, best or record call reads the
 * file again. record merges the new result into what it read and writes only if something
 * improved.
 */
#include "game/raceflow/LevelStars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "game/persistence/SaveSystem.h"

namespace LevelStars {

namespace {
// A runner at a good pace covers the course at this speed, and the fight takes this long.
constexpr double kParSpeed = 15;
constexpr double kParFight = 3;
constexpr int kMostStars = 3;

bool readFile(std::map<int, Record>& out) {
    std::ifstream in(file(), std::ios::binary);
    if (!in) return true;  // no stars yet
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // below rejects.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        int level = 0;
        const std::string& key = it.key();
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), level);
        // A bad key or entry is skipped without failing the whole file. record writes back only
        // what was read, so skipped entries disappear at its next write.
        if (ec != std::errc() || end != key.data() + key.size() || level < 1) continue;
        const nlohmann::json& entry = it.value();
        if (!entry.is_object()) continue;
        Record r;
        if (auto s = entry.find("stars"); s != entry.end() && s->is_number_integer())
            r.stars = std::clamp(s->get<int>(), 0, kMostStars);
        if (auto t = entry.find("bestTime"); t != entry.end() && t->is_number() && t->get<double>() > 0)
            r.bestTime = t->get<double>();
        out[level] = r;
    }
    return true;
}
}  // namespace

int forRace(bool victory, int finalPlace, double time, double par) {
    if (!victory) return 0;
    // A win is worth one star, first place another, and a time within par the third: first in 30
    // against a par of 33 gives 3. A time of 0 or less earns no time star.
    return 1 + (finalPlace == 1 ? 1 : 0) + (time > 0 && time <= par ? 1 : 0);
}

double parTime(double distance) {
    // A distance of 450 gives 450 / 15 + 3 = 33; a negative one counts as 0 and gives 3.
    return std::max(0.0, distance) / kParSpeed + kParFight;
}

std::string file() {
    return SaveSystem::saveFolder() + "/LevelStars.json";
}

std::map<int, Record> load() {
    std::map<int, Record> stars;
    if (!readFile(stars)) {
        engine::Log::warning("LevelStars: " + file() + " cannot be read; no stars are shown");
        stars.clear();
    }
    return stars;
}

Record best(int level) {
    const std::map<int, Record> kept = load();
    auto it = kept.find(level);
    return it == kept.end() ? Record{} : it->second;
}

bool record(int level, int stars, double time) {
    std::map<int, Record> kept;
    if (!readFile(kept)) {
        std::error_code ec;
        // Moved aside before the write below puts a new file at this path.
        std::filesystem::rename(file(), file() + ".damaged", ec);
        engine::Log::warning("LevelStars: " + file() + " could not be read; kept as " + file() + ".damaged");
        kept.clear();
    }
    Record& r = kept[level];
    const Record before = r;
    r.stars = std::max(r.stars, std::clamp(stars, 0, kMostStars));
    // A bestTime of 0 means none yet, so the first positive time is taken; after that only a
    // shorter one.
    if (time > 0 && (r.bestTime <= 0 || time < r.bestTime)) r.bestTime = time;
    // Nothing improved, so the file is left alone and this still counts as success.
    if (r.stars == before.stars && r.bestTime == before.bestTime) return true;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [l, rec] : kept) {
        nlohmann::json entry = {{"stars", rec.stars}};
        if (rec.bestTime > 0) entry["bestTime"] = std::round(rec.bestTime * 100) / 100;
        j[std::to_string(l)] = entry;
    }
    const std::string path = file();
    const std::string temp = path + ".writing";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump() << "\n";
        if (!out) {
            engine::Log::warning("LevelStars: could not write " + temp);
            return false;
        }
    }
    std::error_code ec;
    // The old file stays untouched until this point, so a write that failed above costs only the
    // new result.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        engine::Log::warning("LevelStars: could not replace " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace LevelStars
