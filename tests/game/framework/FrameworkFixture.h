#pragma once
#include <string>

#include "support/ContentWorld.h"
#include "support/FixturePath.h"

// A headless runtime on the framework's fixture content, 60 frames per second.
struct FrameworkRuntime : testsupport::ContentWorld {
    FrameworkRuntime() : ContentWorld(testsupport::fixturePath("framework/content"), 1) {}
    engine::Runtime& rt = runtime;  // the name these tests use

    void load(const std::string& scene) { loadNow("scenes/" + scene); }
};
