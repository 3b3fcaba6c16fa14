// Save-file reader and writer on a profile with 10 unlocked levels (in memory: the cost of the format,
// not of the disk).
#include <benchmark/benchmark.h>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"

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

void BM_SaveRead(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = SaveEncoder::encode(tenLevelProfile(), library());
    for (auto _ : state) {
        NrbfResult<SavedRecord> record = SaveDecoder::decode(bytes);
        if (!record) state.SkipWithError("profile did not read back");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_SaveRead);

void BM_SaveWrite(benchmark::State& state) {
    const Data profile = tenLevelProfile();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveEncoder::encode(profile, library());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_SaveWrite);

}  // namespace
