/*
 * Reads and updates the single best distance kept as JSON. Reading tells a missing file (0) from
 * an unreadable one (no value), and the two public calls treat the second case differently: best
 * only warns, while record first moves the file aside and then goes on from 0.
 */
#include "game/course/EndlessRecord.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveSystem.h"

namespace EndlessRecord {

namespace {
constexpr size_t kMostBytes = 4096;

// The kept best, 0 when there is no file, nothing when the file cannot be read.
std::optional<int> readBest() {
    if (!SaveFile::present(file())) return 0;
    std::string error;
    const auto bytes = SaveFile::read(file(), kMostBytes, error);
    if (!bytes) return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value, which fails the
    // object check below.
    const nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    // The range is tested as long long before the value is narrowed to int. A fraction such as
    // 812.5, a negative number or one above 100000000 makes the whole file count as unreadable.
    if (!j.is_object() || !j.contains("best") || !j["best"].is_number_integer() ||
        j["best"].get<long long>() < 0 || j["best"].get<long long>() > 100000000)
        return std::nullopt;
    return j["best"].get<int>();
}
}  // namespace

std::string file() {
    return SaveSystem::saveFolder() + "/EndlessBest.json";
}

int best() {
    const std::optional<int> kept = readBest();
    if (!kept)
        engine::Log::warning("EndlessRecord: " + file() + " cannot be read; no best distance is shown");
    return kept.value_or(0);
}

int record(int distance, bool* written) {
    // Stays true when nothing needs writing; only a failed write clears it.
    if (written) *written = true;
    std::optional<int> kept = readBest();
    std::string error;
    if (!kept) {
        // Done before any write, so the unreadable content is not overwritten when the move
        // succeeds.
        const auto aside = SaveFile::moveAside(file(), error);
        engine::Log::warning("EndlessRecord: " + file() + " could not be read; kept as " +
                             aside.value_or("(could not be moved: " + error + ")"));
        kept = 0;
    }
    // An equal distance leaves the file untouched.
    if (distance <= *kept) return *kept;
    std::error_code ec;
    std::filesystem::create_directories(SaveSystem::saveFolder(), ec);
    const std::string text = nlohmann::json{{"best", distance}}.dump() + "\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!SaveFile::write(file(), bytes, error)) {
        engine::Log::warning("EndlessRecord: " + error);
        if (written) *written = false;
    }
    return distance;
}

}  // namespace EndlessRecord
