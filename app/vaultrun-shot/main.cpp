// Opens a scene in a window; with --screenshot, writes the last of --frames frames as a PNG.
//   vaultrun-shot [--scene NAME|PATH] [--frames K] [--screenshot FILE] [--content-dir DIR] [--dev]
//   vaultrun-shot --check-png FILE     exit 1 unless FILE is a picture with real content (not empty,
//                                      not one flat colour); prints what it found
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/WindowOptions.h"
#include "game/GameRegistration.h"

namespace {

// Either judges a finished PNG or shows a scene through the engine. main registers the game's
// types, then hands a --check-png call to checkPng, which counts how often each colour occurs and
// fails a picture with too few colours or one that dominates. Otherwise it gathers the window and
// runtime options, builds the Runtime and returns the result of runWindowed as the exit code.
int checkPng(const std::string& file) {
    engine::Image img;
    std::string error;
    if (!engine::Image::load(file, img, &error)) {
        std::fprintf(stderr, "check-png: %s\n", error.c_str());
        return 1;
    }
    std::map<uint32_t, long> counts;
    // Packs red, green and blue into one key and skips alpha, so pixels that differ only in alpha
    // count as the same colour.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        ++counts[(uint32_t(img.rgba[i]) << 16) | (uint32_t(img.rgba[i + 1]) << 8) | img.rgba[i + 2]];
    long most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    double pixels = static_cast<double>(img.width) * img.height;
    std::printf("check-png: %s %dx%d, %zu colours, most common covers %.1f%%\n", file.c_str(), img.width,
                img.height, counts.size(), 100.0 * static_cast<double>(most) / pixels);
    // Both conditions must hold. A 100 by 100 picture needs at least 64 colours, and its commonest
    // one must cover fewer than 9000 pixels.
    bool ok = counts.size() >= 64 && static_cast<double>(most) < 0.9 * pixels;
    if (!ok) std::fprintf(stderr, "check-png: %s looks empty or uniform\n", file.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameTypes();
    // The check is recognised only with exactly one file after it and nothing else on the line.
    if (argc == 3 && std::string(argv[1]) == "--check-png") return checkPng(argv[2]);
    engine::WindowOptions options;
    options.scene = "scenes/Demo";
    engine::RuntimeOptions ro;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Holds i by reference, so taking a value also moves the loop past it. A missing value
        // ends the program with exit code 1.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--scene")
            options.scene = next();
        else if (a == "--frames")
            options.frames = std::atoll(next().c_str());
        else if (a == "--screenshot")
            options.screenshotPath = next();
        else if (a == "--content-dir")
            ro.contentDir = next();
        else if (a == "--dev")
            options.developmentView = true;
        else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: vaultrun-shot [--scene NAME|PATH] [--frames K] [--screenshot FILE] [--content-dir "
                "DIR]\n"
                "                     [--dev] [--width W] [--height H]\n"
                "       vaultrun-shot --check-png FILE\n");
            return 0;
        } else if (a == "--width")
            options.width = std::atoi(next().c_str());
        else if (a == "--height")
            options.height = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 1;
        }
    }
    // Built after all arguments are read, so --content-dir counts wherever it stands, and --help
    // returns without starting the engine.
    engine::Runtime runtime(ro);
    return engine::runWindowed(runtime, options);
}
