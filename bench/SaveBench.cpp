// Save-file reader and writer on the three records, in memory (the cost of the format, not of the
// disk); the profile has 10 unlocked levels. Typed: the record-specific reader and writer the game
// uses. Generic: the general reader (object graph, then the record read from it) and the general
// writer (NrbfWriter), on the same bytes in the same run, so each typed/generic ratio is measured on
// one machine at one moment.
#include <benchmark/benchmark.h>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/TypedSaveDecoder.h"

namespace {

SavedRecord tenLevelProfile() {
    Data d("Runner", "PlayerMainMaterial", "ShirtRed", "ShortsBlue", "10", {});
    for (int i = 0; i < 10; ++i) {
        d.levelsUnlocked.add(LevelItemData("0"));
        if (i % 2) d.levelsUnlocked.back().SetBestTime(30.0f + float(i) * 1.25f);
    }
    return d;
}
SavedRecord settings() {
    return GameData::SettingData{false, true, 0, 0};
}
SavedRecord inventory() {
    return GameData::PlayerData{250, "Ninja", "Katana"};
}

const std::string& library() {
    static const std::string name = SaveEncoder::libraryName("GameScripts");
    return name;
}

// Both paths must give the record back, or the figures compare different work.
void BM_SaveReadTyped(benchmark::State& state, SavedRecord (*make)()) {
    const SavedRecord expected = make();
    const std::vector<std::uint8_t> bytes = SaveEncoder::encodeGeneric(expected, library());
    {
        std::optional<SavedRecord> record = TypedSaveDecoder::decode(bytes);
        if (!record || *record != expected) state.SkipWithError("the typed reader did not take the record");
    }
    // Through the game's entry point, which takes the typed path for these streams.
    for (auto _ : state) {
        NrbfResult<SavedRecord> record = SaveDecoder::decode(bytes);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_SaveReadGeneric(benchmark::State& state, SavedRecord (*make)()) {
    const SavedRecord expected = make();
    const std::vector<std::uint8_t> bytes = SaveEncoder::encodeGeneric(expected, library());
    {
        NrbfResult<SavedRecord> record = SaveDecoder::decodeGeneric(bytes);
        if (!record || record.value() != expected)
            state.SkipWithError("the general reader did not read the record");
    }
    for (auto _ : state) {
        NrbfResult<SavedRecord> record = SaveDecoder::decodeGeneric(bytes);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_SaveWriteTyped(benchmark::State& state, SavedRecord (*make)()) {
    const SavedRecord record = make();
    const std::vector<std::uint8_t> expected = SaveEncoder::encodeGeneric(record, library());
    if (SaveEncoder::encode(record, library()) != expected)
        state.SkipWithError("the typed writer's bytes differ from the general writer's");
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveEncoder::encode(record, library());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(expected.size()));
}

void BM_SaveWriteGeneric(benchmark::State& state, SavedRecord (*make)()) {
    const SavedRecord record = make();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveEncoder::encodeGeneric(record, library());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

BENCHMARK_CAPTURE(BM_SaveReadTyped, profile, tenLevelProfile);
BENCHMARK_CAPTURE(BM_SaveReadGeneric, profile, tenLevelProfile);
BENCHMARK_CAPTURE(BM_SaveWriteTyped, profile, tenLevelProfile);
BENCHMARK_CAPTURE(BM_SaveWriteGeneric, profile, tenLevelProfile);
BENCHMARK_CAPTURE(BM_SaveReadTyped, settings, settings);
BENCHMARK_CAPTURE(BM_SaveReadGeneric, settings, settings);
BENCHMARK_CAPTURE(BM_SaveWriteTyped, settings, settings);
BENCHMARK_CAPTURE(BM_SaveWriteGeneric, settings, settings);
BENCHMARK_CAPTURE(BM_SaveReadTyped, inventory, inventory);
BENCHMARK_CAPTURE(BM_SaveReadGeneric, inventory, inventory);
BENCHMARK_CAPTURE(BM_SaveWriteTyped, inventory, inventory);
BENCHMARK_CAPTURE(BM_SaveWriteGeneric, inventory, inventory);

}  // namespace
