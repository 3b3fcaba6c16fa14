// Renders the game's sounds into content/sounds/ as mono WAV files (16-bit PCM, the music IMA ADPCM),
// or measures the ones there.
//   vaultrun-sounds [--out DIR] [--only NAME]
//   vaultrun-sounds --measure [DIR]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/vaultrun-sounds/FightMusic.h"
#include "app/vaultrun-sounds/ImaAdpcm.h"
#include "app/vaultrun-sounds/MusicLoop.h"
#include "app/vaultrun-sounds/SoundEffects.h"
#include "app/vaultrun-sounds/SoundLevels.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"

namespace {

// One entry of the table in main: how to render a sound, how loud to make it and how to store it.
struct Sound {
    const char* name;
    std::function<sounds::Buffer()> render;
    float peakDecibels;
    bool loops = false;
    // The long pieces go out as IMA ADPCM, a quarter of the bytes.
    bool compressed = false;
};

void printLevels(const std::string& name, const sounds::SoundLevels& l, long long bytes) {
    std::printf("%-10s %6.2f s  peak %6.1f  rms %6.1f  loudest 0.1 s %6.1f dBFS  silent %3.0f%%  %7lld bytes\n",
                name.c_str(), l.seconds, l.peakDb, l.rmsDb, l.loudestTenthDb, 100 * l.silentShare, bytes);
}

// Lists the levels of the .wav files directly inside `dir`. A file that fails to load is reported
// and skipped, so the others are still measured, but the exit code becomes 1.
int measure(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".wav") files.push_back(entry.path());
    // When the folder cannot be opened the iterator is already at its end, so the loop above runs
    // zero times and the error shows up here.
    if (ec) {
        std::fprintf(stderr, "vaultrun-sounds: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting keeps the listing the same from run to run.
    std::sort(files.begin(), files.end());
    long long total = 0;
    int failed = 0;
    for (const auto& file : files) {
        std::string error;
        auto clip = engine::AudioClip::loadWav(file.string(), &error);
        if (!clip) {
            std::fprintf(stderr, "vaultrun-sounds: %s\n", error.c_str());
            ++failed;
            continue;
        }
        const long long bytes = static_cast<long long>(std::filesystem::file_size(file, ec));
        total += bytes;
        printLevels(file.stem().string(), sounds::SoundLevels::of(clip->data(), clip->frequency()), bytes);
    }
    std::printf("%zu files, %lld bytes\n", files.size() - static_cast<size_t>(failed), total);
    return failed ? 1 : 0;
}

}  // namespace

// Exits with 0 when done, 1 when a file cannot be written or measured, and 2 for wrong arguments
// or an unknown sound name.
int main(int argc, char** argv) {
    std::string out = std::string(VAULTRUN_CONTENT_DIR) + "/sounds";
    std::string only;
    // --measure acts as soon as it is reached, so an --out must stand before it to take effect:
    // "--out X --measure" measures X. Arguments after its folder are not looked at.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--measure"))
            return measure(i + 1 < argc ? argv[i + 1] : out);
        else {
            std::fprintf(stderr, "usage: vaultrun-sounds [--out DIR] [--only NAME] | --measure [DIR]\n");
            return 2;
        }
    }

    // The name is both the file name and what --only matches. step takes a foot, so lambdas bind
    // it to fit the argument-free render.
    const std::vector<Sound> all = {
        {"jump", sounds::jump, -3},
        {"land", sounds::land, -3},
        {"step1", [] { return sounds::step(0); }, -4},
        {"step2", [] { return sounds::step(1); }, -4},
        {"slide", sounds::slide, -3},
        {"click", sounds::click, -2},
        {"boost", sounds::boost, -3},
        {"glass", sounds::glass, -2},
        {"hit", sounds::hit, -2},
        {"punch", sounds::punch, -1},
        {"explosion", sounds::explosion, -1},
        {"cheer", sounds::cheer, -3},
        {"applause", sounds::applause, -5},
        {"victory", sounds::victory, -2},
        {"defeat", sounds::defeat, -2},
        {"shot", sounds::shot, -4},
        {"music", sounds::musicLoop, -3, true, true},
        {"fight", sounds::fightLoop, -3, true, true},
    };

    int written = 0;
    for (const Sound& s : all) {
        // Skipping before render means --only pays for the one sound it names.
        if (!only.empty() && only != s.name) continue;
        sounds::Buffer buffer = s.render();
        // A loop must join seamlessly, so only one-shots get edge fades.
        if (!s.loops) sounds::fadeEdges(buffer, 0.0005f, 0.01f);
        // This comes after the fades, because a fade can lower the loudest sample and the peak
        // would then miss its target.
        sounds::normalize(buffer, s.peakDecibels);
        std::string file = out + "/" + s.name + ".wav";
        std::string error;
        const bool saved = s.compressed ? sounds::writeImaAdpcm(file, buffer, sounds::kRate, &error)
                                          : engine::writeWav16(file, buffer, 1, sounds::kRate, &error);
        if (!saved) {
            std::fprintf(stderr, "vaultrun-sounds: %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::error_code ec;
        // These are the levels of the buffer in memory, so for the compressed pieces they do not
        // include what the encoding changes.
        printLevels(s.name, sounds::SoundLevels::of(buffer, sounds::kRate),
                    static_cast<long long>(std::filesystem::file_size(file, ec)));
        ++written;
    }
    // A failed save has already returned, so zero here means that --only matched no entry.
    if (written == 0) {
        std::fprintf(stderr, "vaultrun-sounds: no sound named '%s'\n", only.c_str());
        return 2;
    }
    return 0;
}
