// Opens a scene in a window; with --screenshot, writes the last of --frames frames as a PNG.
//   vaultrun-shot [--scene NAME|PATH] [--frames K] [--screenshot FILE] [--content-dir DIR] [--dev]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/WindowOptions.h"

int main(int argc, char** argv) {
    engine::WindowOptions options;
    options.scene = "scenes/Demo";
    engine::RuntimeOptions ro;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--scene") options.scene = next();
        else if (a == "--frames") options.frames = std::atoll(next().c_str());
        else if (a == "--screenshot") options.screenshotPath = next();
        else if (a == "--content-dir") ro.contentDir = next();
        else if (a == "--dev") options.developmentView = true;
        else if (a == "--width") options.width = std::atoi(next().c_str());
        else if (a == "--height") options.height = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 1;
        }
    }
    engine::Runtime runtime(ro);
    return engine::runWindowed(runtime, options);
}
