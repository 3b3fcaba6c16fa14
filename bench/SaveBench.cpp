// Save-file reader and writer on a profile with 10 unlocked levels (in memory: the cost of the format,
// not of the disk). Typed: the record-specific reader and writer the game uses. Generic: the general
// reader (object graph, then the record read from it) and the general writer (NrbfWriter), on the same
// bytes in the same run, so the ratio of the two pairs is measured on one machine at one moment.
#include <benchmark/benchmark.h>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/TypedSaveDecoder.h"

namespace {

Data tenLevelProfile() {
    Data d("Runner", "PlayerMainMaterial", "ShirtRed", "ShortsBlue", "10", {});
    for (int i = 0; i < 10; ++i) {
        d.levelsUnlocked.add(LevelItemData("0"));
        if (i % 2) d.levelsUnlocked.back().SetBestTime(30.0f + float(i) * 1.25f);
    }
    return d;
}

const std::string& library() {
    static const std::string name = SaveEncoder::libraryName("GameScripts");
    return name;
}

const std::vector<std::uint8_t>& profileBytes() {
    static const std::vector<std::uint8_t> bytes = SaveEncoder::encodeGeneric(tenLevelProfile(), library());
    return bytes;
}

// Both paths must give the profile back, or the figures compare different work.
bool readsBack(const SavedRecord& record) {
    return record == SavedRecord(tenLevelProfile());
}

void BM_SaveReadTyped(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = profileBytes();
    {
        std::optional<SavedRecord> record = TypedSaveDecoder::decode(bytes);
        if (!record || !readsBack(*record)) state.SkipWithError("the typed reader did not take the profile");
    }
    // Through the game's entry point, which takes the typed path for this stream.
    for (auto _ : state) {
        NrbfResult<SavedRecord> record = SaveDecoder::decode(bytes);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_SaveReadTyped);

void BM_SaveReadGeneric(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = profileBytes();
    {
        NrbfResult<SavedRecord> record = SaveDecoder::decodeGeneric(bytes);
        if (!record || !readsBack(record.value()))
            state.SkipWithError("the general reader did not read the profile");
    }
    for (auto _ : state) {
        NrbfResult<SavedRecord> record = SaveDecoder::decodeGeneric(bytes);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_SaveReadGeneric);

void BM_SaveWriteTyped(benchmark::State& state) {
    const Data profile = tenLevelProfile();
    if (SaveEncoder::encode(profile, library()) != profileBytes())
        state.SkipWithError("the typed writer's bytes differ from the general writer's");
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveEncoder::encode(profile, library());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(profileBytes().size()));
}
BENCHMARK(BM_SaveWriteTyped);

void BM_SaveWriteGeneric(benchmark::State& state) {
    const SavedRecord profile = tenLevelProfile();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveEncoder::encodeGeneric(profile, library());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(profileBytes().size()));
}
BENCHMARK(BM_SaveWriteGeneric);

}  // namespace
