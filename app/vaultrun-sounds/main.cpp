// Renders the game's sounds into content/sounds/ as 16-bit mono WAV files.
//   vaultrun-sounds [--out DIR] [--only NAME]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/vaultrun-sounds/MusicLoop.h"
#include "app/vaultrun-sounds/SoundEffects.h"
#include "engine/audio/WavWriter.h"

namespace {

struct Sound {
    const char* name;
    std::function<sounds::Buffer()> render;
    float peakDecibels;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out = std::string(VAULTRUN_CONTENT_DIR) + "/sounds";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: vaultrun-sounds [--out DIR] [--only NAME]\n");
            return 2;
        }
    }

    const std::vector<Sound> all = {
        {"jump", sounds::jump, -3},       {"land", sounds::land, -3},
        {"click", sounds::click, -6},     {"boost", sounds::boost, -3},
        {"glass", sounds::glass, -3},     {"hit", sounds::hit, -2},
        {"punch", sounds::punch, -1},     {"explosion", sounds::explosion, -1},
        {"victory", sounds::victory, -2}, {"defeat", sounds::defeat, -2},
        {"shot", sounds::shot, -4},       {"music", sounds::musicLoop, -3},
    };

    int written = 0;
    for (const Sound& s : all) {
        if (!only.empty() && only != s.name) continue;
        sounds::Buffer buffer = s.render();
        // The loop must join seamlessly, so only one-shots get edge fades.
        if (std::strcmp(s.name, "music") != 0) sounds::fadeEdges(buffer, 0.0005f, 0.01f);
        sounds::normalize(buffer, s.peakDecibels);
        std::string file = out + "/" + s.name + ".wav";
        std::string error;
        if (!engine::writeWav16(file, buffer, 1, sounds::kRate, &error)) {
            std::fprintf(stderr, "vaultrun-sounds: %s\n", error.c_str());
            return 1;
        }
        double sum = 0;
        for (float x : buffer) sum += static_cast<double>(x) * x;
        double rms = buffer.empty() ? 0 : std::sqrt(sum / static_cast<double>(buffer.size()));
        std::printf("%-10s %6.2f s  peak %5.1f dBFS  rms %5.1f dBFS  %s\n", s.name,
                    static_cast<double>(buffer.size()) / sounds::kRate, 20 * std::log10(sounds::peak(buffer)),
                    20 * std::log10(rms + 1e-9), file.c_str());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "vaultrun-sounds: no sound named '%s'\n", only.c_str());
        return 2;
    }
    return 0;
}
