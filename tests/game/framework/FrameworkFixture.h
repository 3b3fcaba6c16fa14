#pragma once
#include <string>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/FixturePath.h"

inline std::string frameworkContentDir() {
    return testsupport::fixturePath("framework/content");
}

// A headless runtime on the framework's fixture content, 60 frames per second.
struct FrameworkRuntime {
    FrameworkRuntime() { engine::Log::setEcho(false); }
    engine::Runtime rt{engine::RuntimeOptions{frameworkContentDir(), 1}};
    engine::HeadlessHost host{rt, 1.0f / 60.0f};

    void load(const std::string& scene) {
        std::string error;
        if (!rt.loadSceneNow("scenes/" + scene, error)) throw std::runtime_error(error);
    }
};
