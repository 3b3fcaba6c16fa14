#include <cstdio>
#include <string>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

int main(int argc, char** argv) {
    long long frames = 120;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::stoll(argv[++i]);
    }
    engine::Runtime rt;
    engine::HeadlessHost host(rt);
    rt.loadScene(0);
    host.runFrames(frames);
    std::printf("scene %s\n", rt.activeScene().name.c_str());
    return 0;
}
